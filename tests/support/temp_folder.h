// A fresh folder on disk, removed with the object, named in the handheld's path form too.
#pragma once

#include <filesystem>
#include <string>

#include "tests/support/bytes.h"

namespace testkit {

class TempFolder {
  public:
    // Below the system's temporary folder, or below base.
    TempFolder();
    explicit TempFolder(const std::filesystem::path& base);
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // "\tmp\...\name": where the platform finds the file.
    std::u16string handheld_path(const std::string& name) const;
    void write(const std::string& name, const Bytes& bytes) const;
    void remove(const std::string& name) const;

  private:
    std::string path_;
};

}  // namespace testkit
