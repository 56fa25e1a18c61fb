"""zelmar-cli --json read by Python's json module: one object per command,
its numbers the module's own values (the shortest texts of the 80-bit
values read back as float64, so the module's values rounded once)."""

import json
import subprocess

import numpy as np
import pytest

import zelmar
from conftest import EXAMPLE


def cli_json(cli, *args):
    run = subprocess.run([cli, *map(str, args), "--json"], capture_output=True, check=False,
                         env={"LC_ALL": "ru_RU.UTF-8", "LANG": "ru_RU.UTF-8"})
    assert run.returncode == 0, run.stderr.decode()
    return json.loads(run.stdout)


@pytest.mark.parametrize("unit, word", [("G", "gauss"), ("T", "tesla")])
def test_point_gives_the_modules_values(cli, unit, word):
    printed = cli_json(cli, "point", EXAMPLE, "0,01", "0,02", "-0,03", "--unit", word)
    point = [zelmar.read_number(t) for t in ("0.01", "0.02", "-0.03")]
    values = zelmar.fields(zelmar.CoilSystem.load(EXAMPLE), point, unit=unit)
    assert printed["unit"] == unit
    assert [printed[k] for k in ("x", "y", "z")] == [float(v) for v in point]
    assert [printed[k] for k in ("Bx", "By", "Bz", "B", "Fi")] == list(values)


def test_stats_design_and_inductance_are_objects_with_their_keys(cli):
    stats = cli_json(cli, "stats", EXAMPLE)
    result = zelmar.calculate(zelmar.CoilSystem.load(EXAMPLE), unit="G")
    # The uniformity figures come from the plots' samples, which keep the
    # field in float32: Bc to their precision.
    assert abs(stats["Bc"] - float(result.Bc)) <= 1e-6 * float(result.Bc)
    assert stats["reference"] == "mean" and stats["centre"] is None and stats["points"] == 15
    assert [w["limit"] for w in stats["within"]] == [0.1, 1, 5]
    design = cli_json(cli, "design", "--coils", "2", "--goal", "flat", "--turns", "100", "--a", "0.5")
    found = zelmar.design(2, a=0.5, turns=100)
    assert [c["dz"] for c in design["coils"]] == [float(v) for v in found.system.dz]
    assert design["worst"] == float(found.worst) and design["flat_orders"] == [2]
    circuit = cli_json(cli, "inductance", EXAMPLE)
    assert np.array_equal(circuit["matrix"], zelmar.CoilSystem.load(EXAMPLE).inductance_matrix().astype(float))


def test_tolerance_json_gives_the_figures_of_its_report(cli):
    args = ("tolerance", EXAMPLE, "--samples", "30", "--position", "0.001", "--turns", "0,5")
    printed = cli_json(cli, *args)
    report = subprocess.run([cli, *map(str, args), "--lang", "en"], capture_output=True, check=True,
                            env={"LC_ALL": "C.UTF-8"}).stdout.decode()
    assert printed["samples"] == 30 and printed["position"] == 0.001 and printed["turns"] == 0.5
    assert printed["region"] == {"shape": "box", "hx": 0.1, "hy": 0.1, "hz": 0.1}
    assert [c["coil"] for c in printed["coils"]] == [1, 2]
    # The report prints 6 digits of the same figures.
    for key in ("nominal", "median", "p95"):
        assert 0 < printed[key] < 100
    figures = [float(line.rsplit("=", 1)[1]) for line in report.splitlines() if "%" in line and "=" in line
               and not line.startswith("Coil")][:3]
    assert figures == pytest.approx([printed["nominal"], printed["median"], printed["p95"]], rel=1e-5)
