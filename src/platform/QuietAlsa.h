#pragma once
// ALSA prints every step of a failed device search to stderr. While one of
// these is alive (on any thread: the speech opens its device on its own), those
// messages go nowhere: around opening a sound device, the game's own warning is
// the one line said about it.

namespace velmora {

class QuietAlsa {
public:
    QuietAlsa();
    ~QuietAlsa();
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;
};

}  // namespace velmora
