/*
 * Holds the program's single options object, built on first use.
 */
#include "platform/LaunchOptions.h"

namespace velmora {

LaunchOptions& LaunchOptions::Current() {
    static LaunchOptions options;
    return options;
}

}  // namespace velmora
