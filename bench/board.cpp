#include "bench/board.h"

namespace bench {

BoardPictures& board_pictures() {
    static BoardPictures* pictures = [] {
        auto* p = new BoardPictures();
        if (!open_gfx(&p->store, true) || !load_piece_frames(&p->store, &p->pieces)) {
            return p;
        }
        kit::Surface* unused = nullptr;
        p->store.load_image(wide("/korvanes_back.png").c_str(), &p->background, &unused,
                            images::LOAD_COLOUR);
        p->store.load_image(wide("/blend.png").c_str(), &p->glow, &unused, images::LOAD_COLOUR);
        p->ok = p->background != nullptr && p->glow != nullptr;
        return p;
    }();
    return *pictures;
}

}  // namespace bench
