// brinemere: the pool in its window. Without a display it says so and points to
// brinemere-cli, the headless tool.
#include "platform/Zel_main.h"

int main() {
    return Zel_main();
}
