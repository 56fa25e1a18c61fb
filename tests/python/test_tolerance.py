"""zelmar.tolerance: the batch tool's figures, the gradient's deviation for a
gradient system against the closed-form references of
tests/design/tolerance_reference.py (mpmath), and the systems it refuses."""

import json
import subprocess

import numpy as np
import pytest

import zelmar
from conftest import EXAMPLE, SOURCE_DIR


def gradient_pair():
    """The example pair with the upper coil's current reversed: B0 = 0."""
    s = zelmar.CoilSystem.load(EXAMPLE)
    return zelmar.CoilSystem(dz=s.dz, a=s.a, b=s.b, N=s.N, I=[s.I[0], -s.I[1]], D=s.D, Roe=s.Roe)


def cli_json(cli, path, *args):
    run = subprocess.run([cli, "tolerance", str(path), *args, "--json"], capture_output=True, check=False,
                         env={"LC_ALL": "C.UTF-8"})
    assert run.returncode == 0, run.stderr.decode()
    return json.loads(run.stdout)


@pytest.mark.parametrize("gradient, keywords, options", [
    (False, dict(position=0.001, turns=0.5, samples=40), ["--position", "0.001", "--turns", "0.5", "--samples", "40"]),
    (False, dict(size="0.002", samples=30, seed=7, region="sphere:0.08"),
     ["--size", "0.002", "--samples", "30", "--seed", "7", "--region", "sphere:0.08"]),
    (True, dict(position=0.001, size=0.001, samples=40, gradient=True),
     ["--position", "0.001", "--size", "0.001", "--samples", "40", "--gradient"]),
], ids=["field", "field in a sphere with a seed", "gradient"])
def test_the_figures_are_the_batch_tools(cli, tmp_path, gradient, keywords, options):
    system = gradient_pair() if gradient else zelmar.CoilSystem.load(EXAMPLE)
    path = tmp_path / "system.csv"
    system.save(path)
    printed = cli_json(cli, path, *options)
    found = zelmar.tolerance(system, **keywords)
    assert printed["mode"] == ("gradient" if gradient else "field") and found.gradient == gradient
    assert found.deviation_name == ("(G-G0)/G0" if gradient else "(B-B0)/B0")
    assert found.samples == printed["samples"]
    for key in ("nominal", "median", "p95", "position_median", "size_median", "turns_median"):
        assert float(getattr(found, key)) == printed[key], key
    assert [float(m) for m in found.coils] == [c["median"] for c in printed["coils"]]


def _reference():
    values = {}
    with open(SOURCE_DIR / "tests" / "design" / "tolerance_reference.txt", encoding="utf-8") as f:
        for line in f:
            key, value = line.split()
            values[key] = value
    return values


@pytest.mark.parametrize("name", ["pair", "pair_errors", "rectangles_errors", "four_errors"])
def test_the_gradients_worst_deviation_is_the_closed_forms(name):
    ref = _reference()
    rows = [row.split(",") for row in ref[f"{name}.coils"].split(";")]
    system = zelmar.CoilSystem(dz=[r[0] for r in rows], a=[r[1] for r in rows], b=[r[2] for r in rows],
                               N=[r[3].lstrip("-") for r in rows], I=[-1 if r[3].startswith("-") else 1 for r in rows])
    found = zelmar.tolerance(system, samples=2, region=ref[f"{name}.region"], gradient=True)
    # Within 1e-9 of G0 (as a fraction) for points 0.25 of a side or more
    # from every wire: the five-point rule's truncation and float64 rounding.
    assert abs(float(found.nominal) / 100 - float(ref[f"{name}.worst"])) < 1e-9
    assert found.median == found.nominal and found.p95 == found.nominal


@pytest.mark.parametrize("system, keywords, message", [
    (gradient_pair, dict(samples=20), "Поле в центре системы равно нулю; для градиентной системы укажите "
                                      "gradient=True"),
    (lambda: zelmar.CoilSystem.load(EXAMPLE), dict(samples=20, gradient=True), "Градиент в центре системы равен нулю"),
    # Coils drawn 1e300 m away: 0/0, which a median once passed as 0 %.
    (lambda: zelmar.CoilSystem.load(EXAMPLE), dict(position="1e300", samples=200),
     "Ошибки катушек слишком велики для анализа"),
    (gradient_pair, dict(position=1e300, samples=200, gradient=True), "Ошибки катушек слишком велики для анализа"),
    (lambda: zelmar.CoilSystem.load(EXAMPLE), dict(size=0.3, samples=200), "Ошибки катушек слишком велики"),
    (lambda: zelmar.CoilSystem.load(EXAMPLE), dict(region="box:0.3,0.1,0.1"), "Область достигает провода"),
], ids=["field of a gradient pair", "gradient of a Helmholtz pair", "coils drawn far away",
        "gradient of coils drawn far away", "sides drawn onto the region", "a region reaching a wire"])
def test_what_it_cannot_analyse_is_refused(system, keywords, message):
    with pytest.raises(zelmar.InputRejected, match=message):
        zelmar.tolerance(system(), **keywords)


@pytest.mark.parametrize("keywords, error", [
    (dict(position=-0.001), ValueError),
    (dict(turns=float("nan")), ValueError),
    (dict(samples=0), ValueError),
    (dict(samples=2.5), TypeError),
    (dict(seed=-1), ValueError),
    (dict(region=("cube", 0.1)), ValueError),
    (dict(system="helmholtz_square.csv"), TypeError),
], ids=["negative position", "turns not a number", "no samples", "samples not whole", "negative seed",
        "unknown region shape", "a file name for the system"])
def test_arguments_are_checked(keywords, error):
    keywords.setdefault("system", zelmar.CoilSystem.load(EXAMPLE))
    with pytest.raises(error):
        zelmar.tolerance(**keywords)


def test_the_default_region_is_the_batch_tools():
    found = zelmar.tolerance(zelmar.CoilSystem.load(EXAMPLE), samples=1)
    assert found.region[0] == "box"
    assert [float(v) for v in found.region[1:]] == pytest.approx([0.1, 0.1, 0.1], rel=1e-15)
    assert np.isfinite(float(found.nominal))
