#!/usr/bin/python3
"""Cuts the game's faces down to the characters its texts use, for the browser build.

The desktop finds Noto Sans CJK, Noto Sans and DejaVu Sans through fontconfig; a web page
carries them in its data file, and whole they are some 40 MB. Every character any text of
the game can show (the localisation file, every template, the fixed texts in the code,
printable ASCII for typed answers) is kept in every face, so the fallback from face to
face picks the same face for each character as on the desktop and every language sets
exactly as there.

    subset_fonts.py OUT_DIR [--print-key]

writes NotoSansCJK-Regular.ttc, NotoSansCJK-Bold.ttc (the JP, KR, SC and TC faces, in one
collection each, sharing their outlines), NotoSans-Regular.ttf, NotoSans-Bold.ttf,
DejaVuSans.ttf and DejaVuSans-Bold.ttf under the names the engine looks for.
--print-key prints a hash of the character set, the source fonts and this script instead,
for the build cache.
"""
import hashlib
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
CJK_DIR = pathlib.Path("/usr/share/fonts/opentype/noto")
NOTO_DIR = pathlib.Path("/usr/share/fonts/truetype/noto")
DEJAVU_DIR = pathlib.Path("/usr/share/fonts/truetype/dejavu")
# In the order of Debian's collection, so a face has the same index as in the file it came from.
CJK_FACES = ["Noto Sans CJK JP", "Noto Sans CJK KR", "Noto Sans CJK SC", "Noto Sans CJK TC"]
SINGLE = [
    (NOTO_DIR / "NotoSans-Regular.ttf", "NotoSans-Regular.ttf"),
    (NOTO_DIR / "NotoSans-Bold.ttf", "NotoSans-Bold.ttf"),
    (DEJAVU_DIR / "DejaVuSans.ttf", "DejaVuSans.ttf"),
    (DEJAVU_DIR / "DejaVuSans-Bold.ttf", "DejaVuSans-Bold.ttf"),
]
COLLECTIONS = [
    (CJK_DIR / "NotoSansCJK-Regular.ttc", "NotoSansCJK-Regular.ttc"),
    (CJK_DIR / "NotoSansCJK-Bold.ttc", "NotoSansCJK-Bold.ttc"),
]
TEXT_SOURCES = ["content/**/*.json", "game/**/*.cpp", "game/**/*.h", "engine/**/*.cpp", "engine/**/*.h"]


def text_files():
    files = set()
    for pattern in TEXT_SOURCES:
        files.update(p for p in ROOT.glob(pattern) if p.is_file())
    return sorted(files)


def characters():
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for p in text_files():
        chars.update(p.read_text(encoding="utf-8", errors="replace"))
    # Control characters and the replacement of undecodable bytes draw nothing.
    return sorted(c for c in chars if ord(c) >= 0x20 and c != "\ufffd" and not 0xD800 <= ord(c) < 0xE000)


def key(chars):
    h = hashlib.sha256()
    h.update("".join(chars).encode("utf-8"))
    h.update(pathlib.Path(__file__).read_bytes())
    for src, _ in SINGLE + COLLECTIONS:
        st = src.stat() if src.exists() else None
        h.update(f"{src}:{st.st_size if st else 0}:{int(st.st_mtime) if st else 0}\n".encode())
    return h.hexdigest()[:16]


def options():
    import logging

    from fontTools import subset

    # Tables the subsetter does not know (BASE, FFTM) are dropped; neither changes how
    # FreeType and HarfBuzz set a line.
    logging.getLogger("fontTools.subset").setLevel(logging.ERROR)

    o = subset.Options()
    o.layout_features = ["*"]  # region forms (locl), vertical forms, kerning: as the full face shapes
    o.name_IDs = ["*"]
    o.name_languages = ["*"]
    o.name_legacy = True
    o.notdef_outline = True
    o.glyph_names = False
    o.legacy_kern = True
    o.hinting = True
    o.drop_tables = []
    return o


def subset_font(font, unicodes, glyphs=None):
    from fontTools import subset

    s = subset.Subsetter(options())
    if glyphs is None:
        s.populate(unicodes=unicodes)
    else:
        s.populate(unicodes=unicodes, glyphs=glyphs)
    s.subset(font)


def family(font):
    return font["name"].getDebugName(1)


def cjk_collection(src, out, unicodes):
    from fontTools.ttLib import TTCollection

    coll = TTCollection(str(src))
    by_name = {family(f): f for f in coll.fonts}
    missing = [n for n in CJK_FACES if n not in by_name]
    if missing:
        sys.exit(f"subset_fonts: {src} has no face {', '.join(missing)}")
    faces = [by_name[n] for n in CJK_FACES]
    # The faces share one set of outlines; keep the glyphs any of them reaches for these
    # characters in all of them, so the outline tables stay shared in the collection.
    keep = set()
    for f in faces:
        probe = TTCollection(str(src)).fonts[coll.fonts.index(f)]
        subset_font(probe, unicodes)
        keep.update(probe.getGlyphOrder())
    for f in faces:
        subset_font(f, unicodes, glyphs=sorted(keep))
    out_coll = TTCollection()
    out_coll.fonts = faces
    out_coll.save(str(out), shareTables=True)


def main(argv):
    if len(argv) < 2:
        sys.exit(__doc__)
    chars = characters()
    if "--print-key" in argv[2:]:
        print(key(chars))
        return
    from fontTools.ttLib import TTFont

    out = pathlib.Path(argv[1])
    out.mkdir(parents=True, exist_ok=True)
    unicodes = [ord(c) for c in chars]
    for src, name in SINGLE:
        if not src.exists():
            sys.exit(f"subset_fonts: {src} is missing (scripts/setup installs it)")
        f = TTFont(str(src))
        subset_font(f, unicodes)
        f.save(str(out / name))
    for src, name in COLLECTIONS:
        if not src.exists():
            sys.exit(f"subset_fonts: {src} is missing (scripts/setup installs it)")
        cjk_collection(src, out / name, unicodes)
    (out / "characters.txt").write_text("".join(chars), encoding="utf-8")


if __name__ == "__main__":
    main(sys.argv)
