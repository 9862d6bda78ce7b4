"""dovrel.evaluate_table and dovrel.read_analyses: DataFrames in and out."""

import math
import unittest

import pandas

import dovrel
from support import CATIONS, EXAMPLE, OXIDES, TempDirTestCase, run_program

FORMULA_COLUMNS = (["sample", "mineral", "program", "model_set", "P_kbar", "T_C", "status",
                    "ferric", "oxygens"] + OXIDES + ["total_wt"] + CATIONS
                   + [c + "_sd" for c in CATIONS] + ["cation_total", "warning"])
ACTIVITY_COLUMNS = ["sample", "mineral", "program", "model_set", "P_kbar", "T_C", "ferric",
                    "endmember", "activity", "sd", "rel_sd_pct", "ideal_activity", "gamma",
                    "reported"]


def same_number(cell, value):
    """A table cell and the module's number; an empty (NaN) cell for None."""
    return math.isnan(cell) if value is None else cell == value


class TablesOfTheExample(TempDirTestCase, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.analyses = dovrel.read_analyses(EXAMPLE)
        cls.formula, cls.activities = dovrel.evaluate_table(cls.analyses, P=12.5, T=750,
                                                            model_set=2)

    def test_one_formula_row_per_analysis_equal_to_evaluate(self):
        self.assertEqual(list(self.formula.columns), FORMULA_COLUMNS)
        self.assertEqual(len(self.formula), len(self.analyses))
        activity_rows = self.activities.itertuples(index=False)
        for (_, sample), row in zip(self.analyses.iterrows(), self.formula.itertuples()):
            evaluation = dovrel.evaluate(sample["mineral"], sample[OXIDES].to_dict(), P=12.5,
                                         T=750, model_set=2)
            self.assertEqual((row.sample, row.mineral, row.program, row.model_set, row.P_kbar,
                              row.T_C, row.status, row.warning),
                             (sample["sample"], sample["mineral"], "dovrel2", 2, 12.5, 750,
                              "ok", evaluation.warning))
            for oxide in OXIDES:
                self.assertEqual(getattr(row, oxide), evaluation.oxides[oxide])
            for cation in CATIONS:
                self.assertEqual(getattr(row, cation), evaluation.cations[cation])
                self.assertEqual(getattr(row, cation + "_sd"), evaluation.cation_sd[cation])
            self.assertEqual((row.oxygens, row.total_wt, row.cation_total),
                             (evaluation.oxygens, evaluation.total_wt, evaluation.cation_total))
            for member in evaluation.end_members:
                activity = next(activity_rows)
                self.assertEqual((activity.sample, activity.endmember, activity.reported),
                                 (sample["sample"], member.name, member.reported))
                for field in ("activity", "sd", "rel_sd_pct", "ideal_activity", "gamma"):
                    self.assertTrue(same_number(getattr(activity, field),
                                                getattr(member, field)), field)
        self.assertIsNone(next(activity_rows, None))

    def test_the_tables_come_back_whole_through_csv(self):
        self.assertEqual(list(self.activities.columns), ACTIVITY_COLUMNS)
        folder = self.make_temp_dir()
        for name, table in (("formula", self.formula), ("activities", self.activities)):
            with self.subTest(table=name):
                path = folder / f"{name}.csv"
                table.to_csv(path, index=False)
                again = pandas.read_csv(path, keep_default_na=False, na_values=[""],
                                        float_precision="round_trip")
                for column in ("sample", "warning"):
                    if column in table:
                        again[column] = again[column].fillna("").astype(str)
                pandas.testing.assert_frame_equal(again, table.reset_index(drop=True),
                                                  check_exact=True)


class TableInputs(unittest.TestCase):
    GARNET = [37.90, 0.04, 21.20, 0.03, 0.00, 31.40, 1.60, 5.10, 3.70, 0.02, 0.00]

    def frame(self, **columns):
        return pandas.DataFrame(columns)

    def test_columns_in_any_order_extra_columns_ignored_missing_oxides_zero(self):
        garnet = dict(zip(OXIDES, self.GARNET))
        shuffled = {"Total": [101.0], "CaO": [3.70], "mineral": ["g"], "FeO": [31.40],
                    "SiO2": [37.90], "MgO": [5.10], "Al2O3": [21.20], "MnO": [1.60],
                    "TiO2": [0.04], "Cr2O3": [0.03], "Na2O": [0.02], "sample": ["G1"]}
        formula, _ = dovrel.evaluate_table(pandas.DataFrame(shuffled))
        expected = dovrel.evaluate("g", garnet)
        self.assertEqual([formula.at[0, c] for c in CATIONS],
                         [expected.cations[c] for c in CATIONS])
        self.assertEqual(formula.at[0, "sample"], "G1")

    def test_without_a_sample_column_the_name_is_that_of_the_files(self):
        formula, _ = dovrel.evaluate_table(pandas.DataFrame({"mineral": ["g"], "SiO2": [37.9]}))
        self.assertEqual(formula.at[0, "sample"], "g untitled")

    def test_an_unknown_mineral_is_a_skipped_row(self):
        frame = pandas.DataFrame([["x1", "g"] + self.GARNET, ["x2", "gneiss"] + self.GARNET],
                                 columns=["sample", "mineral"] + OXIDES)
        formula, activities = dovrel.evaluate_table(frame)
        self.assertEqual(list(formula["status"]), ["ok", 'unknown mineral code "gneiss"'])
        self.assertTrue(math.isnan(formula.at[1, "Si"]))
        self.assertEqual(set(activities["sample"]), {"x1"})

    def test_refusals(self):
        cases = [
            (pandas.DataFrame({"SiO2": [37.9]}), ValueError, "no mineral column"),
            (pandas.DataFrame({"mineral": ["g"], "Total": [100]}), ValueError,
             "no oxide column"),
            (pandas.DataFrame({"mineral": ["g"], "SiO2": ["lots"]}, index=["a"]), ValueError,
             'row a: column "SiO2": "lots" is not a number'),
            ([["g", 37.9]], TypeError, "DataFrame"),
            (pandas.DataFrame(index=[0, 1]), ValueError, "no oxide column"),
            (pandas.DataFrame({"mineral": ["g"], "SiO2": [10**400]}, index=["a"], dtype=object),
             ValueError, 'row a: column "SiO2": int is too large for a float'),
        ]
        for frame, error, message in cases:
            with self.subTest(message=message):
                with self.assertRaisesRegex(error, message):
                    dovrel.evaluate_table(frame)

    def test_text_cells_stay_as_written(self):
        # Texts that pandas.read_csv would take for missing values or numbers.
        names = ["NA", "null", "1e5"]
        frame = pandas.DataFrame([[name, "g"] + self.GARNET for name in names],
                                 columns=["sample", "mineral"] + OXIDES)
        formula, activities = dovrel.evaluate_table(frame)
        self.assertEqual(list(formula["sample"]), names)
        self.assertEqual(list(activities["sample"].unique()), names)

    def test_an_empty_frame_gives_empty_tables_with_their_columns(self):
        formula, activities = dovrel.evaluate_table(
            pandas.DataFrame({"mineral": [], "SiO2": []}))
        self.assertEqual((len(formula), list(formula.columns)), (0, FORMULA_COLUMNS))
        self.assertEqual((len(activities), list(activities.columns)), (0, ACTIVITY_COLUMNS))


class RowLabels(unittest.TestCase):
    GARNET = ["g"] + TableInputs.GARNET
    UNKNOWN = ["xx"] + TableInputs.GARNET
    BLANK = [None] + [math.nan] * len(OXIDES)

    def test_the_tables_rows_keep_the_labels_of_the_frames(self):
        # The frame's index and rows; then, by position in the frame, the rows of the formula
        # table (a blank row gives none) and of the activities table (five per garnet, none
        # for a skipped row).
        cases = [
            (pandas.RangeIndex(3), [self.GARNET, self.UNKNOWN, self.GARNET],
             [0, 1, 2], [0] * 5 + [2] * 5),
            (pandas.Index([30, 10, 20], name="spot"), [self.UNKNOWN, self.GARNET, self.GARNET],
             [0, 1, 2], [1] * 5 + [2] * 5),
            (pandas.Index(["a", "b", "c", "d"]), [self.GARNET, self.BLANK, self.UNKNOWN,
                                                  self.GARNET],
             [0, 2, 3], [0] * 5 + [3] * 5),
            (pandas.MultiIndex.from_tuples([("G1", 1), ("G1", 2)], names=["grain", "spot"]),
             [self.GARNET, self.GARNET], [0, 1], [0] * 5 + [1] * 5),
        ]
        for index, rows, formula_rows, activity_rows in cases:
            with self.subTest(index=list(index)):
                frame = pandas.DataFrame(rows, columns=["mineral"] + OXIDES, index=index)
                formula, activities = dovrel.evaluate_table(frame)
                pandas.testing.assert_index_equal(formula.index, index[formula_rows])
                pandas.testing.assert_index_equal(activities.index, index[activity_rows])


class ReadAnalyses(TempDirTestCase, unittest.TestCase):
    def test_the_files_rules(self):
        path = self.make_temp_dir() / "a.txt"
        # Columns in another order, a column named otherwise, a negative value, a sample
        # named by its code only, a sample line without its oxide line at the end.
        path.write_text("FeO SiO2 LOI MgO\ng G1\n30.5 37.2 9 -0.1\ng\n31 38 0 2\nol Last\n")
        analyses = dovrel.read_analyses(path)
        self.assertEqual(list(analyses["sample"]), ["G1", "g untitled"])
        self.assertEqual(list(analyses["line"]), [2, 4])
        self.assertEqual(list(analyses.loc[0, ["FeO", "SiO2", "MgO", "CaO"]]),
                         [30.5, 37.2, 0, 0])
        [warning] = analyses.attrs["warnings"]
        self.assertEqual((warning.file, warning.line), (path, 6))
        self.assertIn("Last", warning.text)

    def test_names_in_utf8_or_latin1(self):
        path = self.make_temp_dir() / "a.txt"
        path.write_bytes("SiO2\ng Grt-Süd\n37\ng Grt-Nord\n37\n".encode()
                         + "g Grt-Mitte\n37\n".encode("latin-1").replace(b"Mitte", b"M\xfc"))
        self.assertEqual(list(dovrel.read_analyses(path)["sample"]),
                         ["Grt-Süd", "Grt-Nord", "Grt-Mü"])

    def test_a_malformed_number_gets_the_programs_message(self):
        path = self.make_temp_dir() / "a.txt"
        path.write_text("SiO2 FeO\ng G1\n37.2 n.d.\n")
        with self.assertRaises(ValueError) as raised:
            dovrel.read_analyses(path)
        self.assertIn("n.d.", str(raised.exception))
        self.assertEqual(run_program(62, path).stderr, f"dovrel62: {raised.exception}\n")


if __name__ == "__main__":
    unittest.main()
