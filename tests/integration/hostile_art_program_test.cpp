// The game with hostile art in a modder's assets folder: it plays on, draws
// the missing-art checker where a picture is refused, and says so in the log.

#include <string>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "integration/program.h"
#include "support/TempDir.h"

namespace velmora::testing {
namespace {

namespace fs = std::filesystem;
using testing_support::TempDir;

TEST(HostileArtProgramTest, TheFirstMissionPlaysToAWinOverHostilePortraits) {
    TempDir dir{"velmora-hostile-art"};
    const fs::path assets = dir / "assets";
    fs::copy(kAssets, assets, fs::copy_options::recursive);
    // The tutorial's speaker: 121 bytes asking for 30 000 px a side; the rest refused outright.
    const std::string ns = "xmlns='http://www.w3.org/2000/svg'";
    dir.Write("assets/Content/Characters/castle.svg",
              "<svg " + ns + " viewBox='0 0 30000 30000'><rect width='30000' height='30000' fill='#203040'/></svg>");
    // No size and nothing drawn: the decoder would give up on it and leak what it parsed.
    dir.Write("assets/Content/Characters/general.svg", "<svg " + ns + "/>");
    dir.Write("assets/Content/Characters/goblin.svg", "not an image at all");
    dir.Write("assets/Content/Characters/witch.svg",
              "<svg " + ns + " width='10' height='10'>" + std::string(9 << 20, ' ') + "</svg>");
    fs::remove(assets / "Content/Characters/cat.svg");

    const std::string swipe = "key right\nframes 15\nkey enter\nwait 1.4\n";
    std::string script = "wait 2\nexpect-scene MissionScene\n";
    for (int i = 0; i < 4; ++i) script += swipe;
    // The general's card, whose portrait has no size.
    script += "expect-card k1m0p_04\nscreenshot " + (dir / "general.png").string() + "\n";
    for (int i = 0; i < 16; ++i) script += swipe;
    script += "wait 1\nexpect-scene CastleScene\nquit\n";
    const fs::path scriptFile = dir.Write("script.txt", script);
    auto run = RunVelmora({"--headless", "--seed", "1", "--data-dir", (dir / "data").string(), "--assets",
                           assets.string(), "--script", scriptFile.string()},
                          {"LANG=en_US.UTF-8"}, std::chrono::seconds(120));
    ASSERT_FALSE(run.timedOut) << run.output;
    ASSERT_EQ(run.exitCode, 0) << run.output;

    // The huge view box is drawn at the card's size, not refused; the general's picture once reported.
    EXPECT_EQ(run.output.find("castle.svg"), std::string::npos) << run.output;
    const std::string refused = "Content/Characters/general.svg): the SVG declares no size";
    const auto first = run.output.find(refused);
    ASSERT_NE(first, std::string::npos) << run.output;
    EXPECT_EQ(run.output.find(refused, first + 1), std::string::npos) << "once: " << run.output;

    // The card's portrait is the checker: magenta and black only.
    SDL_Surface* shot = IMG_Load((dir / "general.png").c_str());
    ASSERT_NE(shot, nullptr);
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(shot, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(shot);
    ASSERT_NE(rgba, nullptr);
    int magenta = 0, black = 0;
    for (int y = 500; y < 700; y += 4) {
        for (int x = 150; x < 390; x += 4) {
            Uint8 r, g, b;
            SDL_GetRGB(static_cast<Uint32*>(rgba->pixels)[y * rgba->pitch / 4 + x], rgba->format, &r, &g, &b);
            magenta += r > 200 && g < 40 && b > 200;
            black += r < 40 && g < 40 && b < 40;
        }
    }
    SDL_FreeSurface(rgba);
    EXPECT_GT(magenta, 500) << "the middle of the card, 540×960";
    EXPECT_GT(black, 500);
}

}  // namespace
}  // namespace velmora::testing
