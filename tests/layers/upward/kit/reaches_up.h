// The layer check's own fixture: a kit header that reads the play screen's board.
#include "platform/types.h"
#include "play/board.h"
