# Turns each PNG that kvimagegen drew for a .gif name into a real GIF
# (palette, one transparent index) and writes the resource list.
# Usage: pngtogif.py IMAGE_DIR QRC_FILE
import os
import sys

from PIL import Image

folder, qrc = sys.argv[1], sys.argv[2]
with open(os.path.join(folder, "gifs.txt"), encoding="utf-8") as f:
    gifs = [line.strip() for line in f if line.strip()]
for name in gifs:
    src = os.path.join(folder, name + ".png")
    image = Image.open(src).convert("RGBA")
    alpha = image.getchannel("A")
    paletted = image.convert("RGB").convert("P", palette=Image.ADAPTIVE, colors=255)
    mask = Image.eval(alpha, lambda a: 255 if a < 128 else 0)
    paletted.paste(255, mask)
    paletted.save(os.path.join(folder, name), transparency=255)
    os.remove(src)
names = sorted(n for n in os.listdir(folder) if n.endswith((".gif", ".png", ".jpg")))
with open(qrc, "w", encoding="utf-8") as out:
    out.write('<RCC>\n  <qresource prefix="/com/plexavian/client/images">\n')
    for n in names:
        out.write('    <file alias="%s">%s</file>\n' % (n, os.path.join(folder, n)))
    out.write("  </qresource>\n")
    # The sharing feature's images have a folder of their own.
    confluo = os.path.join(folder, "confluo", "images")
    if os.path.isdir(confluo):
        out.write('  <qresource prefix="/com/plexavian/client/confluo/images">\n')
        for n in sorted(n for n in os.listdir(confluo) if n.endswith((".gif", ".png"))):
            out.write('    <file alias="%s">%s</file>\n' % (n, os.path.join(confluo, n)))
        out.write("  </qresource>\n")
    out.write("</RCC>\n")
