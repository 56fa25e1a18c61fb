"""Manufacturing tolerances of a coil system (zelmar.tolerance), as the
batch tool's `tolerance` computes them."""

from . import _arguments as _given
from . import _core


class Tolerance:
    """What zelmar.tolerance found. samples: the systems drawn. region:
    ("box", hx, hy, hz) or ("sphere", r) in metres. gradient: True when the
    figures are of the gradient; deviation_name: "(B-B0)/B0", or
    "(G-G0)/G0" for the gradient (G = dBz/dz, G0 at the centre). The worst
    deviation over the region, in percent: nominal (the system as given),
    median and p95 (the median and the 95th percentile over the drawn
    systems), coils (each coil's errors alone, the median, in the coils'
    order), position_median, size_median, turns_median (each kind of error
    alone on every coil). evaluations: field evaluations at a point;
    seconds."""

    fields = ("samples", "region", "nominal", "median", "p95", "coils", "position_median", "size_median",
              "turns_median", "evaluations", "seconds")

    def __init__(self, raw, gradient):
        for key in self.fields:
            setattr(self, key, raw[key])
        self.gradient = gradient
        self.deviation_name = "(G-G0)/G0" if gradient else "(B-B0)/B0"

    def __repr__(self):
        return (f"<zelmar.Tolerance of {self.samples} samples: worst {self.deviation_name} as given "
                f"{float(self.nominal):.6g} %, median {float(self.median):.6g} %, 95% {float(self.p95):.6g} %>")


def tolerance(columns, position, size, turns, samples, seed, region, gradient):
    options = {
        "position": _given.number(position, "position"),
        "size": _given.number(size, "size"),
        "turns": _given.number(turns, "turns"),
        "samples": _given.whole(samples, "samples", "the systems drawn, 1 to 10000000"),
        "seed": _given.whole(seed, "seed", "0 to 2147483647"),
        "region": region,
        "gradient": bool(gradient),
    }
    if not 1 <= options["samples"] <= 10_000_000:
        raise ValueError(f"samples is a whole number from 1 to 10000000, not {samples!r}")
    if not 0 <= options["seed"] <= 2**31 - 1:
        raise ValueError(f"seed is a whole number from 0 to 2147483647, not {seed!r}")
    for key in ("position", "size", "turns"):
        if not options[key] >= 0:
            raise ValueError(f"{key} is a standard deviation of 0 or more, not {options[key]!r}")
    return Tolerance(_core.tolerance(columns, options), options["gradient"])
