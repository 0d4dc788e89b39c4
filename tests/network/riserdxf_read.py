# Reads a riser drawing back with ezdxf and prints what the test compares,
# one fact a line: the version, the layers, the entities per layer and
# kind, every text, and the extents of the drawing's geometry.  Exit 77: ezdxf is missing.
import sys

try:
    import ezdxf
    from ezdxf import bbox
except ImportError:
    sys.exit(77)

doc = ezdxf.readfile(sys.argv[1])
msp = doc.modelspace()
out = ["version " + doc.dxfversion, "units %d" % doc.header.get("$INSUNITS", 0)]
out += ["layer " + layer.dxf.name for layer in doc.layers]
counts = {}
for e in msp:
    key = (e.dxf.layer, e.dxftype())
    counts[key] = counts.get(key, 0) + 1
out += ["count %s %s %d" % (layer, kind, n) for (layer, kind), n in sorted(counts.items())]
out += ["text " + t.dxf.text for t in msp.query("TEXT")]
out += ["style " + s.dxf.name + " " + s.dxf.font for s in doc.styles]
# the geometry only: ezdxf knows no font here and takes every letter a
# height wide
ext = bbox.extents(e for e in msp if e.dxftype() != "TEXT")
out.append("extents %.0f %.0f %.0f %.0f" % (ext.extmin.x, ext.extmin.y, ext.extmax.x, ext.extmax.y))
out.append("audit %d" % len(doc.audit().errors))
sys.stdout.buffer.write(("\n".join(out) + "\n").encode("utf-8"))
