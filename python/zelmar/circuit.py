"""The coils' inductances, series circuit, stored energy and axial forces
(CoilSystem.inductance_matrix, .forces and .circuit)."""

import numpy as np

from . import _arguments as _given
from . import _core


class Circuit:
    """What a power supply and a frame are sized from (see CoilSystem.circuit).

    matrix: (n, n) inductances M in H, M[i, j] including N_i N_j, the
    diagonal each coil's self-inductance. The coils in series (coil i's
    current sense the sign of its I): series_inductance (H),
    series_resistance (ohm, the program's R summed), time_constant (s),
    series_current (A, the largest |I|; equal_currents tells whether every
    |I| is that), and at `frequency` (Hz) reactance, impedance (ohm) and
    voltage (V, |Z| times the series current). energy: 1/2 sum M_ij I_i I_j
    at the table's currents (J). force_z: (n,) axial force on each coil from
    all the others (N, positive along +Z); net_force their sum (zero to
    rounding). gaps: (lower, upper, pull) for each gap between neighbouring
    coils along Z (coil numbers from 1), pull the force on all the coils
    below it (N, positive when the two sides attract); largest_pull the gap
    with the largest positive pull, or None; largest_load the gap with the
    largest |pull|, attraction or repulsion, or None. Values are
    numpy.longdouble."""

    fields = ("matrix", "series_inductance", "series_resistance", "time_constant", "series_current",
              "equal_currents", "energy", "frequency", "reactance", "impedance", "voltage", "force_z",
              "net_force", "gaps", "largest_pull", "largest_load")

    def __init__(self, raw):
        for key in self.fields:
            setattr(self, key, raw[key])

    def __repr__(self):
        return (f"<zelmar.Circuit of {len(self.force_z)} coils: L = {float(self.series_inductance):.6g} H, "
                f"tau = {float(self.time_constant):.6g} s, W = {float(self.energy):.6g} J>")


def circuit(columns, frequency=0, winding=None):
    # Texts read as the batch tool reads --frequency and --winding.
    if winding is not None:
        winding = tuple(_given.number(v, f"winding[{i}]") for i, v in enumerate(winding))
    frequency = _core.read_number(frequency) if isinstance(frequency, str) else np.longdouble(frequency)
    return Circuit(_core.circuit(columns, frequency, winding))
