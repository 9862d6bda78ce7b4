"""dovrel.average_pt and dovrel.endmember_properties: dovrel62's average P-T from Python."""

import csv
import shutil
import subprocess
import unittest

import pandas

import dovrel
from support import PROGRAMS, SOURCE_DIR, TempDirTestCase

METAPELITE = SOURCE_DIR / "examples" / "metapelite.txt"
ASSEMBLAGES = SOURCE_DIR / "examples" / "metapelite_assemblages.csv"
KY_SILL = pandas.DataFrame({"end_member": ["ky", "sill"], "activity": [1.0, 1.0]})

TEXT_COLUMNS = {"assemblage", "mode", "sample", "mineral", "end_member", "stands_for", "note"}
WHOLE_COLUMNS = {"dof", "reactions", "rounds"}

# The dataset's check values: name, P (kbar), T (degC), G (kJ), V (kJ/kbar), S (kJ/K), each
# rounded in its last digit.
CHECK_VALUES = [
    ("q", 1, 700, -976.0256, 2.361538, 0.1141993),
    ("q", 10, 500, -934.1791, 2.262635, 0.0957590),
    ("py", 10, 600, -6546.2232, 11.434440, 0.7130179),
    ("alm", 6, 550, -5599.5581, 11.635310, 0.7769649),
    ("ab", 5, 600, -4157.5464, 10.149246, 0.4956022),
    ("abh", 5, 600, -4156.3953, 10.171348, 0.5040608),
    ("an", 8, 700, -4470.0469, 10.098994, 0.5216972),
    ("ky", 8, 600, -2686.0750, 4.454670, 0.2582002),
    ("sill", 4, 650, -2718.5798, 5.017657, 0.2807333),
    ("mu", 6, 600, -6290.5767, 14.206509, 0.7430661),
    ("H2O", 6, 600, -359.0315, 2.122555, 0.1374099),
    ("H2O", 1, 400, -343.6635, 2.588914, 0.1309507),
    ("CO2", 5, 700, -539.4877, 4.557487, 0.1911155),
    ("ilm", 5, 600, -1351.0210, 3.213270, 0.2346156),
    ("dol", 10, 600, -2466.8823, 6.505235, 0.3729130),
]


def read_rows(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def read_end_member_table(path):
    """BASE_pt_endmembers.csv as pandas reads it with every number exact."""
    with open(path, encoding="utf-8") as f:
        header = f.readline().strip().split(",")
    text = [c for c in header if c in TEXT_COLUMNS]
    table = pandas.read_csv(path, float_precision="round_trip", dtype={c: str for c in text})
    for column in text:
        table[column] = table[column].fillna("")
    return table


class EndMemberProperties(unittest.TestCase):
    def properties(self, name, P, T):
        p = dovrel.endmember_properties(name, P, T)
        self.assertEqual(set(p), {"G_kJ", "H_kJ", "S_kJ_K", "V_kJ_kbar", "Cp_kJ_K"})
        return p

    def test_the_datasets_check_values(self):
        for name, P, T, G, V, S in CHECK_VALUES:
            with self.subTest(name=name, P=P, T=T):
                p = self.properties(name, P, T)
                self.assertAlmostEqual(p["G_kJ"], G, delta=0.003)
                self.assertAlmostEqual(p["V_kJ_kbar"], V, delta=1e-5)
                self.assertAlmostEqual(p["S_kJ_K"], S, delta=1e-6)

    def test_h_s_v_and_cp_are_those_of_g(self):
        """H = G + TS, V = dG/dP, S = -dG/dT and Cp = T dS/dT, by central differences."""
        dP, dT = 1e-3, 1e-2

        def change(name, quantity, P_low, T_low, P_high, T_high):
            return (self.properties(name, P_high, T_high)[quantity]
                    - self.properties(name, P_low, T_low)[quantity])

        for name, P, T, *_ in CHECK_VALUES:
            with self.subTest(name=name, P=P, T=T):
                p = self.properties(name, P, T)
                kelvin = T + 273.15
                self.assertAlmostEqual(p["H_kJ"], p["G_kJ"] + kelvin * p["S_kJ_K"], delta=1e-9)
                self.assertAlmostEqual(
                    p["V_kJ_kbar"], change(name, "G_kJ", P - dP, T, P + dP, T) / (2 * dP),
                    delta=1e-5)
                self.assertAlmostEqual(
                    p["S_kJ_K"], -change(name, "G_kJ", P, T - dT, P, T + dT) / (2 * dT),
                    delta=1e-6)
                self.assertAlmostEqual(
                    p["Cp_kJ_K"], kelvin * change(name, "S_kJ_K", P, T - dT, P, T + dT) / (2 * dT),
                    delta=1e-5)

    def test_an_unknown_name(self):
        with self.assertRaisesRegex(ValueError, '"quartz" is no end-member of the dataset'):
            dovrel.endmember_properties("quartz", 1, 700)


class AveragePtAsTheProgramComputesIt(TempDirTestCase, unittest.TestCase):
    """Each case: the file the program runs, its options, the same as keyword arguments, and
    what else gives the module the same input."""

    CASES = [
        (METAPELITE, [], {}, [lambda path: dovrel.read_analyses(path)]),
        (ASSEMBLAGES, [], {}, [
            str,
            lambda path: pandas.read_csv(path, dtype=str),
            lambda path: pandas.read_csv(path, float_precision="round_trip"),
        ]),
        (ASSEMBLAGES, ["--at-T", "640", "--activity", "H2O=0.7", "--activity", "CO2=0.5"],
         dict(at_T=640, activities={"H2O": 0.7, "CO2": 0.5}), []),
        (METAPELITE, ["--at-P", "5", "-T", "600", "--independent", "--omit", "east", "--with",
                      "q,H2O", "--activity", "H2O=0.8"],
         dict(at_P=5, T=600, independent=True, omit=["east"], with_=["q", "H2O"],
              activities={"H2O": 0.8}), []),
        (KY_SILL, ["-P", "3", "-T", "500"], dict(P=3, T=500), [lambda path: KY_SILL]),
    ]

    def run_program(self, source, options):
        """The program's two tables of source, and the copy of source it ran on."""
        if isinstance(source, pandas.DataFrame):
            path = self.make_temp_dir() / "given.csv"
            source.to_csv(path, index=False)
        else:
            path = self.make_temp_dir() / source.name
            shutil.copyfile(source, path)
        done = subprocess.run([PROGRAMS[62], "--pt", *options, str(path)], capture_output=True,
                              text=True, stdin=subprocess.DEVNULL, check=False)
        self.assertEqual(done.returncode, 0, done.stderr)
        base = str(path)[:-len(path.suffix)]
        return path, base + "_pt.csv", base + "_pt_endmembers.csv"

    def assert_cells(self, value_of, row):
        for column, cell in row.items():
            value = value_of(column)
            if column == "notes":
                self.assertEqual("; ".join(value), cell)
            elif cell == "":
                self.assertIsNone(value, column)
            elif column in TEXT_COLUMNS:
                self.assertEqual(value, cell, column)
            elif cell in ("true", "false"):
                self.assertIs(value, cell == "true", column)
            elif column in WHOLE_COLUMNS:
                self.assertEqual((type(value), value), (int, int(cell)), column)
            else:
                self.assertEqual((type(value), value), (float, float(cell)), column)

    def test_the_results_are_the_programs_rows(self):
        for source, options, kwargs, inputs in self.CASES:
            path, table, end_member_table = self.run_program(source, options)
            rows = read_rows(table)
            end_member_rows = read_rows(end_member_table)
            expected_frame = read_end_member_table(end_member_table)
            for given in [lambda p: p] + inputs:
                analyses = given(path)
                with self.subTest(file=path.name, options=options, given=type(analyses)):
                    results = dovrel.average_pt(analyses, **kwargs)
                    self.assertEqual(len(results), len(rows))
                    for result, row in zip(results, rows):
                        self.assert_cells(lambda column: getattr(result, column), row)
                    members = [m for result in results for m in result.end_members]
                    self.assertEqual(len(members), len(end_member_rows))
                    for member, row in zip(members, end_member_rows):
                        self.assert_cells(lambda column: getattr(member, column), row)
                    frame = pandas.concat([r.to_frame() for r in results], ignore_index=True)
                    pandas.testing.assert_frame_equal(frame, expected_frame, check_exact=True)

    def test_kyanite_sillimanite_at_1_kbar_the_datasets_check(self):
        (result,) = dovrel.average_pt(KY_SILL, at_P=1)
        self.assertEqual((result.mode, result.P_kbar, result.sd_P_kbar), ("T", 1, None))
        self.assertAlmostEqual(result.T_C, 649.74 - 273.15, delta=0.01)
        self.assertAlmostEqual(result.sd_T_C, 6.22, delta=0.01)
        (line,) = result.reaction_lines
        self.assertEqual(line.text, "ky = sill")
        self.assertAlmostEqual(line.residual, 0, delta=1e-6)
        self.assertAlmostEqual(line.T_at_result_P, result.T_C, delta=1e-6)
        self.assertAlmostEqual(line.P_at_result_T, 1, delta=1e-6)
        self.assertRegex(repr(result), r"P = 1\.00 kbar \(given\), T = 376\.6 ± 6\.2 °C")

    def test_refusals(self):
        frame = pandas.read_csv(ASSEMBLAGES, dtype=str)
        unnamed = frame.copy()
        unnamed.loc[3, "assemblage"] = None
        misread = frame.copy()
        misread.loc[2, "MgO"] = "lots"
        cases = [
            (METAPELITE, dict(with_=["quartz"]), ValueError,
             'with_: "quartz" is no end-member of the dataset'),
            (METAPELITE, dict(activities={"water": 0.5}), ValueError,
             'activities: "water" is no end-member of the dataset'),
            (METAPELITE, dict(activities={"H2O": 0}), ValueError, "H2O must be above 0, got 0"),
            (METAPELITE, dict(activities={"H2O": -0.5}), ValueError, "above 0"),
            (METAPELITE, dict(at_T=600, at_P=5), ValueError, "at_T and at_P exclude each other"),
            (METAPELITE, dict(T=-300), ValueError, "absolute zero"),
            (SOURCE_DIR / "examples" / "no such file.txt", {}, FileNotFoundError,
             "no such file"),
            (unnamed, {}, ValueError, "row 3: no assemblage named"),
            (misread, {}, ValueError, 'row 2: column "MgO": "lots" is not a number'),
            (42, {}, TypeError, "a path or a pandas DataFrame"),
        ]
        for analyses, kwargs, error, message in cases:
            with self.subTest(message=message):
                with self.assertRaisesRegex(error, message):
                    dovrel.average_pt(analyses, **kwargs)

    def test_warnings_of_reading_come_with_each_result(self):
        analyses = dovrel.read_analyses(METAPELITE).assign(remark="")
        (result,) = dovrel.average_pt(analyses)
        self.assertEqual([(w.line, w.text) for w in result.warnings],
                         [(1, 'columns ignored: "remark"')])


if __name__ == "__main__":
    unittest.main()
