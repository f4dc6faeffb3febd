// Draws an SVG into square PNGs of the sizes asked for (the icon theme's sizes):
//   icon_png ICON.svg OUTDIR SIZE...   writes OUTDIR/SIZExSIZE.png
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: icon_png ICON.svg OUTDIR SIZE...\n");
    return 2;
  }
  int rc = 0;
  for (int i = 3; i < argc; ++i) {
    int size = std::atoi(argv[i]);
    SDL_RWops* in = SDL_RWFromFile(argv[1], "rb");
    SDL_Surface* s = in ? IMG_LoadSizedSVG_RW(in, size, size) : nullptr;
    if (in) SDL_RWclose(in);
    std::string out = std::string(argv[2]) + "/" + argv[i] + "x" + argv[i] + ".png";
    if (!s || s->w != size || s->h != size || IMG_SavePNG(s, out.c_str()) != 0) {
      std::fprintf(stderr, "icon_png: %s at %d px: %s\n", argv[1], size, SDL_GetError());
      rc = 1;
    }
    if (s) SDL_FreeSurface(s);
  }
  return rc;
}
