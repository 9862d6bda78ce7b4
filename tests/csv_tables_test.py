"""The CSV tables of both programs read back with Python's csv module (and pandas, where it is
installed): the columns by name, one row per sample or end-member, numbers in the shortest
form that reads back to the same float, names with blanks and commas kept whole."""
import csv
import os
import pathlib
import shutil
import subprocess
import tempfile
import unittest

EXAMPLE = pathlib.Path(os.environ["DOVREL_EXAMPLES"]) / "analyses.csv"
PROGRAMS = {"62": os.environ["DOVREL62_EXE"], "2": os.environ["DOVREL2_EXE"]}

OXIDES = ["SiO2", "TiO2", "Al2O3", "Cr2O3", "Fe2O3", "FeO", "MnO", "MgO", "CaO", "Na2O", "K2O"]
CATIONS = ["Si", "Ti", "Al", "Cr", "Fe3", "Fe2", "Mn", "Mg", "Ca", "Na", "K"]
RUN = ["sample", "mineral", "program", "model_set", "P_kbar", "T_C"]
FORMULA = (RUN + ["status", "ferric", "oxygens"] + OXIDES + ["total_wt"] + CATIONS
           + [c + "_sd" for c in CATIONS] + ["cation_total", "warning"])
ACTIVITIES = RUN + ["ferric", "endmember", "activity", "sd", "rel_sd_pct", "ideal_activity", "gamma",
                    "reported"]
TEXT = {"sample", "mineral", "program", "status", "ferric", "warning", "endmember", "reported"}


def read_rows(path):
    with open(path, newline="", encoding="utf-8") as f:
        return list(csv.reader(f, strict=True))


def shortest(value):
    text = repr(value)
    return text[:-2] if text.endswith(".0") else text


class CsvTables(unittest.TestCase):
    def run_example(self, model_set, name="Grt traverse, \"core\" 1"):
        directory = pathlib.Path(tempfile.mkdtemp())
        self.addCleanup(shutil.rmtree, directory)
        rows = read_rows(EXAMPLE)
        rows[1][0] = name  # a name with a comma and quotes
        path = directory / "analyses.csv"
        with open(path, "w", newline="", encoding="utf-8") as f:
            csv.writer(f).writerows(rows)
        done = subprocess.run([PROGRAMS[model_set], "-P", "12.5", "-T", "750", "--csv",
                               str(path)], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        names = [row[0] for row in rows[1:]]
        return (read_rows(directory / "analyses_formula.csv"),
                read_rows(directory / "analyses_activities.csv"), names,
                directory)

    def check_numbers(self, header, rows):
        for row in rows:
            self.assertEqual(len(row), len(header))
            for column, cell in zip(header, row):
                if column in TEXT or cell == "":
                    continue
                self.assertEqual(shortest(float(cell)), cell, (column, row[0]))

    def test_both_programs_write_the_columns_and_rows_of_every_sample(self):
        for model_set in PROGRAMS:
            with self.subTest(model_set=model_set):
                formula, activities, names, _ = self.run_example(model_set)
                self.assertEqual(formula[0], FORMULA)
                self.assertEqual(activities[0], ACTIVITIES)
                self.assertEqual([row[0] for row in formula[1:]], names)
                for row in formula[1:]:
                    self.assertEqual(row[2:6], ["dovrel" + model_set, model_set, "12.5", "750"])
                self.check_numbers(FORMULA, formula[1:])
                self.check_numbers(ACTIVITIES, activities[1:])
                evaluated = [row[0] for row in formula[1:] if row[FORMULA.index("status")] == "ok"]
                # Every evaluated sample has its end-members, in input order.
                seen = []
                for row in activities[1:]:
                    if not seen or seen[-1] != row[0]:
                        seen.append(row[0])
                    self.assertIn(row[-1], ("true", "false"))
                    if row[ACTIVITIES.index("activity")] == "":
                        self.assertEqual(row[ACTIVITIES.index("sd")], "")
                        self.assertEqual(float(row[ACTIVITIES.index("ideal_activity")]), 0)
                self.assertEqual(seen, evaluated)

    def test_pandas_reads_one_typed_column_per_field(self):
        try:
            import pandas
        except ImportError:
            self.skipTest("pandas is not installed")
        _, _, names, directory = self.run_example("62")
        formula = pandas.read_csv(directory / "analyses_formula.csv")
        activities = pandas.read_csv(directory / "analyses_activities.csv")
        self.assertEqual(list(formula.columns), FORMULA)
        self.assertEqual(list(formula["sample"]), names)
        for column in OXIDES + CATIONS + ["P_kbar", "T_C", "total_wt", "cation_total"]:
            self.assertTrue(pandas.api.types.is_numeric_dtype(formula[column]), column)
        self.assertEqual(activities["reported"].dtype, bool)
        for column in ["activity", "sd", "rel_sd_pct", "ideal_activity", "gamma"]:
            self.assertEqual(activities[column].dtype, float, column)


if __name__ == "__main__":
    unittest.main()
