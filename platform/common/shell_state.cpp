/*
 * Keeps one process-wide record of the screen size and the registered icon images, built on first
 * use and reached through a single accessor.
 */
#include "platform/common/shell_state.h"

#include <vector>

namespace plat {
namespace {

struct IconRecord {
    std::uint32_t resource_id;
    std::vector<IconImage> images;
};

struct State {
    int width = 480;
    int height = 640;
    std::vector<IconRecord> icons;
};

State& state() {
    static State* instance = new State();  // never freed: outlives every static user
    return *instance;
}

}  // namespace

int screen_width() {
    return state().width;
}
int screen_height() {
    return state().height;
}

InstanceHandle program_instance() {
    static char token;  // any stable, non-null address names the one program
    return &token;
}

void register_icon(std::uint32_t resource_id, const IconImage* images, int count) {
    auto& icons = state().icons;
    // Dropping the earlier record first keeps at most one per id; the loop must stop there,
    // because erasing invalidates the iterator.
    for (auto it = icons.begin(); it != icons.end(); ++it) {
        if (it->resource_id == resource_id) {
            icons.erase(it);
            break;
        }
    }
    // With the old record already gone, a null or empty list simply unregisters the id.
    if (images == nullptr || count <= 0) {
        return;
    }
    icons.push_back({resource_id, std::vector<IconImage>(images, images + count)});
}

namespace shell_state {

void set_screen_size(int width, int height) {
    state().width = width;
    state().height = height;
}

// The returned pointer belongs to the record: it lasts until that id is registered again or the
// icons are forgotten.
const IconImage* icon(std::uint32_t resource_id, int* count) {
    for (const IconRecord& record : state().icons) {
        // Only the low 16 bits of the requested id count, so 0x10065 finds the icon registered as
        // 0x65.
        if (record.resource_id == (resource_id & 0xFFFF)) {
            *count = static_cast<int>(record.images.size());
            return record.images.data();
        }
    }
    *count = 0;
    return nullptr;
}

void forget_icons() {
    state().icons.clear();
}

}  // namespace shell_state
}  // namespace plat
