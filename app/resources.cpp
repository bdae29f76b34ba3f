#include <QtGlobal>

// Resources of a static library must be registered by hand.
static void initAppResources() { Q_INIT_RESOURCE(app); }

namespace norva {
void initResources()
{
    static bool done = false;
    if (!done) {
        initAppResources();
        done = true;
    }
}
} // namespace norva
