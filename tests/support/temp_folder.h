// A fresh folder on disk for one test, named in the handheld's path form too.
#pragma once

#include <string>

#include "tests/support/archive_builder.h"

namespace testkit {

class TempFolder {
  public:
    TempFolder();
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
