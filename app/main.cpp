// Program entry of gearfront.
#include "engine/base/Log.h"

int main() {
    engine::log("gearfront %s (%s)", GEARFRONT_VERSION, engine::getEngineVersion());
    return 0;
}
