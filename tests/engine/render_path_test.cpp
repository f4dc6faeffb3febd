// Which renderer a window gets, and the flag that forces it.
#include <gtest/gtest.h>

#include "engine/app/app.h"
#include "engine/render/renderer.h"

using namespace eng;

// The driver's name matters only under Auto. The last two rows show an explicit choice winning in
// both directions: llvmpipe stays accelerated when that was asked for, and a hardware driver gives
// way to software.
TEST(RenderPath, SoftwareGlDriversTakeTheSoftwareRenderer) {
  struct Case {
    const char* gl;
    RenderPath wanted, expected;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", RenderPath::Auto, RenderPath::Software},
      {"Gallium 0.4 on softpipe", RenderPath::Auto, RenderPath::Software},
      {"Software Rasterizer (SWRAST)", RenderPath::Auto, RenderPath::Software},
      // a browser's WebGL without a GPU
      {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)", RenderPath::Auto,
       RenderPath::Software},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", RenderPath::Auto, RenderPath::Accelerated},
      {"", RenderPath::Auto, RenderPath::Accelerated},  // not GL (another backend): trusted
      {"llvmpipe (LLVM 15.0.6, 256 bits)", RenderPath::Accelerated, RenderPath::Accelerated},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", RenderPath::Software, RenderPath::Software},
  };
  // The telling word may stand anywhere in the name: first in the llvmpipe row, last in the
  // softpipe row, deep inside the ANGLE one.
  for (const Case& c : cases) EXPECT_EQ(choosePath(c.wanted, c.gl), c.expected) << c.gl;
}

TEST(RenderPath, FlagChoosesOrRefuses) {
  struct Case {
    const char* value;
    bool ok;
    RenderPath path;
  };
  const Case cases[] = {{"auto", true, RenderPath::Auto},
                        {"software", true, RenderPath::Software},
                        {"gpu", true, RenderPath::Accelerated},
                        {"GL", false, RenderPath::Auto}};
  for (const Case& c : cases) {
    // Fresh options for each row, so a path left by an earlier value cannot pass for this one's.
    app::Options o;
    std::string err;
    EXPECT_EQ(app::parseArgs({"--renderer", c.value}, o, err), c.ok) << c.value;
    if (c.ok) EXPECT_EQ(o.renderer, c.path) << c.value;
    else EXPECT_NE(err.find("--renderer"), std::string::npos);
  }
  // The flag as the last argument, with no value after it, is refused and leaves the default
  // renderer in place.
  app::Options o;
  std::string err;
  EXPECT_FALSE(app::parseArgs({"--renderer"}, o, err));
  EXPECT_EQ(o.renderer, RenderPath::Auto);
}
