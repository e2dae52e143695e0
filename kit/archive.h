// Read-only image archive ("gfx.dat"): a tree of named entries, stored or deflated.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/results.h"

namespace kit {

class GraphicsCore;

class Archive {
public:
    explicit Archive(GraphicsCore* core);
    virtual ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    struct Impl;
    Impl* impl() { return impl_; }

private:
    Impl* impl_;
};

Result archive_open(Archive* archive, const char16_t* path);
Result archive_close(Archive* archive);

}  // namespace kit
