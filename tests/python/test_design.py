"""The designer through the module: a thin binding, checked against a
published value and against the module's own field."""

import numpy as np
import pytest

import zelmar


def test_square_helmholtz_pair():
    # Two square coils of side a with a flat centre stand 0.5445 a apart
    # (the square counterpart of the Helmholtz pair).
    found = zelmar.design(2, a="0.5", goal="flat_centre", turns=100)
    dz = found.system.dz
    assert found.system.n == 2 and dz[0] == -dz[1]
    assert abs(float((dz[1] - dz[0]) / np.longdouble("0.5")) - 0.5445) < 5e-4
    # Its B0 is the module's field at the centre, to the last bit.
    centre = zelmar.field(found.system, [0, 0, 0])
    assert centre[2] == found.B0 and centre[0] == 0 and centre[1] == 0
    assert found.flat_orders == [2]


def test_refused_problem_is_an_input_rejection():
    with pytest.raises(zelmar.InputRejected):
        zelmar.design(2, a="0.5", min_gap=-1)
    with pytest.raises(ValueError):
        zelmar.design(2, a="0.5", goal="no such goal")
