#!/usr/bin/python3
"""Build assets/fonts/VelkIcons.ttf, the terminal's icon font.

The glyphs are taken from Fork Awesome as installed by the Debian package
fonts-fork-awesome. The output font holds only the glyphs named in GLYPHS and
maps exactly the code points listed there; the source font's own code points
are dropped (several of them collide with ours).

    apt-get install fonts-fork-awesome python3-fonttools
    python3 tools/fonts/make-icon-font.py                # writes and checks the font
    python3 tools/fonts/make-icon-font.py --sheet x.png  # also renders a test sheet (needs python3-pil)

The result is byte-for-byte reproducible from the same source font.
"""

import argparse
import os
import sys

from fontTools import subset
from fontTools.ttLib import TTFont, newTable
from fontTools.ttLib.tables._c_m_a_p import cmap_format_4

SOURCE = "/usr/share/fonts/truetype/fork-awesome/forkawesome-webfont.ttf"
SOURCE_DESC = "Fork Awesome 1.2.0 (Debian package fonts-fork-awesome)"
FAMILY = "VelkIcons"
VERSION = "1.000"
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUTPUT = os.path.join(REPO, "assets", "fonts", "VelkIcons.ttf")

# code point -> (source glyph name, meaning). A glyph may serve several code points.
GLYPHS = {
    # Screen glyphs.
    0xF329: ("info-circle", "info / error notice"),
    0xF353: ("check-circle", "success"),
    0xF30D: ("flask", "test"),
    0xF3A9: ("bullhorn", "broadcast"),
    0xF2BA: ("phone", "caller card action"),
    0xF305: ("power-off", "exit"),
    0xF30B: ("sign-out", "log out"),
    0xF2F6: ("glass", "bar order"),
    0xF35E: ("truck", "delivery order"),
    0xF35A: ("cutlery", "stay order"),
    0xF35B: ("shopping-bag", "pick-up order"),
    0xF316: ("coffee", "to-go order"),
    0xF2E3: ("file-text-o", "unknown order type"),
    0xF399: ("shopping-basket", "food-delivery platform order"),
    0xF39D: ("bicycle", "courier platform order"),
    0xF3E5: ("birthday-cake", "catering order"),
    0xF355: ("globe", "other online origin"),
    0xF33D: ("sort-desc", "sorted descending"),
    0xF33E: ("sort-asc", "sorted ascending"),
    0xF33F: ("sort", "unsorted"),
    0xF37A: ("users", "shared seat"),
    0xF323: ("user", "seat"),
    0xF325: ("list", "list view"),
    0xF324: ("th-large", "grid view"),
    0xF3B0: ("bell-o", "notifications"),
    0xF3B1: ("language", "language switch"),
    0xF3B2: ("list-alt", "orders overview"),
    0xF3B3: ("table", "dine-in at tables"),
    0xF3B4: ("inbox", "cash drawer (no sale)"),
    0xF3B5: ("user-circle", "signed-in staff member"),
    # Symbol-font code points carried by branch data (menus, categories, buttons,
    # payment types). Chosen for what the data uses them for.
    0xE799: ("moon-o", "menu: dinner"),
    0xE706: ("sun-o", "menu: lunch"),
    0xE7BF: ("shopping-cart", "menu / category: retail, market"),
    0xE8C8: ("lemon-o", "category: appetizers"),
    0xED56: ("spoon", "category: noodles"),
    0xE7C5: ("cutlery", "category: rice and plates"),
    0xE945: ("fire", "category: soups"),
    0xEC32: ("coffee", "category: drinks; button: cup"),
    0xE823: ("clock-o", "category: lunch combos; clock"),
    0xE7F6: ("beer", "category: beer and wine"),
    0xECAD: ("snowflake-o", "category: holiday"),
    0xE8E9: ("text-height", "button: size"),
    0xE70A: ("tablet", "payment: delivery tablet"),
    0xE8A1: ("ticket", "payment: paper voucher"),
    0xE8C7: ("credit-card", "payment: credit card, check"),
    0xE825: ("money", "payment: cash"),
    0xE8A7: ("gift", "payment: gift card"),
    0xE8EC: ("tag", "payment: certificate; category: desserts"),
    0xE8B0: ("percent", "payment: coupon"),
    0xE7C3: ("ticket", "payment: voucher"),
    0xE734: ("star", "payment: membership; favourite"),
    0xE80F: ("home", "payment: house account; home"),
    0xE74C: ("sliders", "payment: custom"),
    0xE719: ("shopping-basket", "payment: EBT; shop"),
    # Common code points of the same symbol range.
    0xE700: ("bars", "menu (hamburger)"),
    0xE701: ("wifi", "network"),
    0xE707: ("map-marker", "map pin"),
    0xE70D: ("chevron-down", "chevron down"),
    0xE70E: ("chevron-up", "chevron up"),
    0xE70F: ("pencil", "edit"),
    0xE710: ("plus", "add"),
    0xE711: ("times", "cancel"),
    0xE712: ("ellipsis-h", "more"),
    0xE713: ("cog", "settings"),
    0xE715: ("envelope-o", "mail"),
    0xE716: ("users", "people"),
    0xE717: ("phone", "phone"),
    0xE718: ("thumb-tack", "pin"),
    0xE71B: ("link", "link"),
    0xE71C: ("filter", "filter"),
    0xE71F: ("search-minus", "zoom out"),
    0xE721: ("search", "search"),
    0xE722: ("camera", "camera"),
    0xE72A: ("arrow-right", "forward"),
    0xE72B: ("arrow-left", "back"),
    0xE72C: ("refresh", "refresh"),
    0xE72D: ("share-alt", "share"),
    0xE72E: ("lock", "lock"),
    0xE738: ("minus", "remove"),
    0xE73E: ("check", "check mark"),
    0xE749: ("print", "print"),
    0xE74A: ("arrow-up", "up"),
    0xE74B: ("arrow-down", "down"),
    0xE74D: ("trash-o", "delete"),
    0xE74E: ("floppy-o", "save"),
    0xE76B: ("chevron-left", "chevron left"),
    0xE76C: ("chevron-right", "chevron right"),
    0xE774: ("globe", "globe"),
    0xE779: ("address-card-o", "contact info"),
    0xE77B: ("user", "contact"),
    0xE783: ("exclamation-circle", "error"),
    0xE785: ("unlock", "unlock"),
    0xE787: ("calendar", "calendar"),
    0xE7A7: ("undo", "undo"),
    0xE7BA: ("exclamation-triangle", "warning"),
    0xE7C1: ("flag", "flag"),
    0xE7E8: ("power-off", "power"),
    0xE81C: ("history", "history"),
    0xE896: ("download", "download"),
    0xE897: ("question-circle", "help"),
    0xE898: ("upload", "upload"),
    0xE8A3: ("search-plus", "zoom in"),
    0xE8A5: ("file-text-o", "document"),
    0xE8B7: ("folder-o", "folder"),
    0xE8BB: ("times", "close"),
    0xE8BD: ("comment-o", "message"),
    0xE8CB: ("sort", "sort"),
    0xE8EF: ("calculator", "calculator"),
    0xE8F2: ("comments", "chat"),
    0xE8FB: ("check", "accept"),
    0xE8FD: ("list-ul", "bulleted list"),
    0xE946: ("info-circle", "info"),
}


def set_names(font):
    """Replace the name table: the family is ours, the copyright and licence stay."""
    notice = ("Glyphs from " + SOURCE_DESC + ", copyright 2012-2018 Dave Gandy, "
              "2018 Fork Awesome. Font based on Font Awesome 4.7.0 by Dave Gandy.")
    names = {
        0: notice,
        1: FAMILY,
        2: "Regular",
        3: FAMILY + " " + VERSION,
        4: FAMILY,
        5: "Version " + VERSION,
        6: FAMILY + "-Regular",
        13: "This Font Software is licensed under the SIL Open Font License, Version 1.1.",
        14: "https://openfontlicense.org",
    }
    table = newTable("name")
    table.names = []
    for name_id, text in names.items():
        table.setName(text, name_id, 3, 1, 0x409)  # Windows, Unicode BMP, en-US
        table.setName(text, name_id, 1, 0, 0)      # Macintosh, Roman, English
    font["name"] = table


def set_cmap(font):
    """Map exactly the table's code points, nothing else."""
    mapping = {cp: glyph for cp, (glyph, _) in GLYPHS.items()}
    subtables = []
    for platform, encoding in ((0, 3), (3, 1)):
        sub = cmap_format_4(4)
        sub.platformID, sub.platEncID, sub.language = platform, encoding, 0
        sub.cmap = dict(mapping)
        subtables.append(sub)
    table = newTable("cmap")
    table.tableVersion = 0
    table.tables = subtables
    font["cmap"] = table
    os2 = font["OS/2"]
    os2.usFirstCharIndex = min(mapping)
    os2.usLastCharIndex = max(mapping)
    os2.recalcUnicodeRanges(font)


def build(source, output):
    font = TTFont(source, recalcTimestamp=False)
    missing = sorted({g for g, _ in GLYPHS.values()} - set(font.getGlyphOrder()))
    if missing:
        raise SystemExit("source font lacks glyphs: " + ", ".join(missing))

    options = subset.Options()
    options.glyph_names = True        # keep the source glyph names (post table)
    options.notdef_outline = True
    options.name_IDs = ["*"]          # the name table is rewritten below anyway
    options.drop_tables += ["FFTM"]   # FontForge timestamps
    subsetter = subset.Subsetter(options)
    subsetter.populate(glyphs=sorted({g for g, _ in GLYPHS.values()}))
    subsetter.subset(font)

    set_cmap(font)
    set_names(font)
    font["head"].fontRevision = float(VERSION)
    os.makedirs(os.path.dirname(output), exist_ok=True)
    font.save(output)


def check(output):
    """Read the font back: family, cmap and outlines must match the table."""
    font = TTFont(output)
    errors = []
    if font["name"].getDebugName(1) != FAMILY:
        errors.append("family is %r" % font["name"].getDebugName(1))
    glyf = font["glyf"]
    for sub in font["cmap"].tables:
        extra = sorted(set(sub.cmap) - set(GLYPHS))
        if extra:
            errors.append("cmap %d/%d has unlisted code points %s" % (
                sub.platformID, sub.platEncID, ", ".join("U+%04X" % c for c in extra)))
        for cp, (name, meaning) in GLYPHS.items():
            got = sub.cmap.get(cp)
            if got != name:
                errors.append("U+%04X (%s): mapped to %r, expected %r" % (cp, meaning, got, name))
            elif glyf[got].numberOfContours == 0:
                errors.append("U+%04X (%s): glyph %r has no outline" % (cp, meaning, got))
    if errors:
        raise SystemExit("check failed:\n  " + "\n  ".join(errors))
    print("%s: %d code points, %d glyphs, %d bytes" % (
        output, len(GLYPHS), len(font.getGlyphOrder()), os.path.getsize(output)))


def render_sheet(output, sheet):
    """Draw every mapped code point with its meaning, for a look by eye."""
    from PIL import Image, ImageDraw, ImageFont  # optional: python3-pil
    cols, cell_w, cell_h = 4, 300, 64
    rows = (len(GLYPHS) + cols - 1) // cols
    image = Image.new("RGB", (cols * cell_w, rows * cell_h), "white")
    draw = ImageDraw.Draw(image)
    icons = ImageFont.truetype(output, 40)
    label_font = ImageFont.load_default()
    for i, (cp, (name, meaning)) in enumerate(GLYPHS.items()):
        x, y = (i % cols) * cell_w, (i // cols) * cell_h
        draw.rectangle([x, y, x + cell_w - 1, y + cell_h - 1], outline="#cccccc")
        draw.text((x + 6, y + 10), chr(cp), font=icons, fill="black")
        draw.text((x + 64, y + 12), "U+%04X %s" % (cp, name), font=label_font, fill="#555555")
        draw.text((x + 64, y + 32), meaning[:38], font=label_font, fill="black")
    image.save(sheet)
    print("sheet:", sheet)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--source", default=SOURCE, help="source font (default: %(default)s)")
    parser.add_argument("--output", default=OUTPUT, help="output font (default: %(default)s)")
    parser.add_argument("--check-only", action="store_true", help="only check an existing output font")
    parser.add_argument("--sheet", metavar="PNG", help="also render a test sheet of all glyphs")
    args = parser.parse_args()
    if not args.check_only:
        if not os.path.isfile(args.source):
            sys.exit("source font not found: %s (apt-get install fonts-fork-awesome)" % args.source)
        build(args.source, args.output)
    check(args.output)
    if args.sheet:
        render_sheet(args.output, args.sheet)


if __name__ == "__main__":
    main()
