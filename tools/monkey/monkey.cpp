// The monkey: writes an automation script of random taps, drags, keys, waits
// and bag selections from a seed, for the soak runs (tests/soak, scripts/soak).
// The same seed always gives the same script.
//
//   monkey --seed N --steps N [--prelude FILE] [--items-from FILE]... [--items A,B] [--out FILE]
//
// --prelude FILE     commands that come first (to reach a level, say)
// --items-from FILE  item names for "select": every "select ITEM" line of that script
// --items A,B,...    item names for "select", given directly
//
// The script starts with "on-failure skip": a random command that cannot run
// (a select of an item the bag does not hold, an ad action with no video) is
// logged and skipped, and the run goes on.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// splitmix64: small, fast, and the same on every platform and library.
struct Rng {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) { return int(next() % uint64_t(n)); }
  int range(int lo, int hi) { return lo + below(hi - lo + 1); }
  double unit() { return double(next() >> 11) / double(1ull << 53); }
};

const char* const kKeys[] = {"escape", "return", "backspace", "space", "tab", "F12", "a", "z", "1", "left", "right", "up", "down",
                             "ctrl+shift+u", "ctrl+shift+l"};

std::vector<std::string> readLines(const std::string& file) {
  std::ifstream in(file);
  if (!in) {
    std::fprintf(stderr, "monkey: cannot read %s\n", file.c_str());
    std::exit(2);
  }
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

std::string fixed(double v, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

int usage() {
  std::fprintf(stderr, "usage: monkey --seed N --steps N [--prelude FILE] [--items-from FILE]... [--items A,B] [--out FILE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  uint64_t seed = 1;
  long steps = 200;
  std::string out, prelude;
  std::vector<std::string> items;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (i + 1 >= argc) return usage();
    std::string v = argv[++i];
    if (a == "--seed") seed = std::strtoull(v.c_str(), nullptr, 10);
    else if (a == "--steps") steps = std::strtol(v.c_str(), nullptr, 10);
    else if (a == "--prelude") prelude = v;
    else if (a == "--out") out = v;
    else if (a == "--items") {
      std::stringstream ss(v);
      for (std::string it; std::getline(ss, it, ',');)
        if (!it.empty()) items.push_back(it);
    } else if (a == "--items-from") {
      for (auto& line : readLines(v))
        if (line.rfind("select ", 0) == 0) items.push_back(line.substr(7));
    } else {
      return usage();
    }
  }
  if (steps < 0) return usage();

  std::ostringstream s;
  s << "# monkey --seed " << seed << " --steps " << steps << "\n";
  s << "on-failure skip\n";
  if (!prelude.empty())
    for (auto& line : readLines(prelude)) s << line << "\n";
  Rng rng{seed};
  for (long i = 0; i < steps; ++i) {
    int roll = rng.below(100);
    if (roll < 34) {
      s << "tap-any " << rng.below(1000) << "\n";
    } else if (roll < 52) {
      s << "tap-at " << rng.range(0, 1279) << " " << rng.range(0, 719) << "\n";
    } else if (roll < 64) {
      s << "drag-at " << rng.range(0, 1279) << " " << rng.range(0, 719) << " " << rng.range(-600, 600) << " " << rng.range(-400, 400) << " "
        << fixed(0.05 + rng.unit() * 0.6, 2) << "\n";
    } else if (roll < 72) {
      s << "key " << kKeys[rng.below(int(sizeof kKeys / sizeof kKeys[0]))] << "\n";
    } else if (roll < 82) {
      // Mostly names the level knows; now and then one it does not.
      if (!items.empty() && rng.below(8) != 0) s << "select " << items[size_t(rng.below(int(items.size())))] << "\n";
      else s << "select NoSuchItem" << rng.below(10) << "\n";
    } else if (roll < 91) {
      s << "wait " << fixed(0.05 + rng.unit() * 0.9, 2) << "\n";
    } else if (roll < 95) {
      s << "frames " << rng.range(1, 12) << "\n";
    } else if (roll < 97) {
      const char* acts[] = {"finish", "skip", "fail"};
      s << "ad " << acts[rng.below(3)] << "\n";
    } else if (roll < 99) {
      s << "press-at " << rng.range(0, 1279) << " " << rng.range(0, 719) << "\n" << "wait " << fixed(rng.unit() * 0.5, 2) << "\nrelease\n";
    } else {
      s << "release\n";
    }
  }
  if (out.empty()) {
    std::cout << s.str();
  } else {
    std::ofstream f(out, std::ios::binary | std::ios::trunc);
    f << s.str();
    if (!f) {
      std::fprintf(stderr, "monkey: cannot write %s\n", out.c_str());
      return 2;
    }
  }
  return 0;
}
