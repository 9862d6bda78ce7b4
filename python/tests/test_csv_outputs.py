"""The module's numbers are those of the programs' CSV tables, to the last bit."""

import csv
import unittest

import pandas

import dovrel
from support import EXAMPLE, OXIDES, TRAVERSE, TempDirTestCase, run_program

TEXT_COLUMNS = {"sample", "mineral", "program", "status", "ferric", "warning", "endmember"}


def cell_number(cell):
    """A number cell of a CSV table; None for an empty one."""
    return None if cell == "" else float(cell)


class CsvOutputs(TempDirTestCase, unittest.TestCase):
    def program_tables(self, source, model_set, P, T):
        path = self.copy_into_temp(source)
        finished = run_program(model_set, path, P, T, "--csv")
        self.assertEqual(finished.returncode, 0, finished.stderr)
        return path.with_name(path.stem + "_formula.csv"), \
            path.with_name(path.stem + "_activities.csv")

    def test_evaluate_gives_the_numbers_of_both_tables(self):
        for source in (EXAMPLE, TRAVERSE):
            analyses = dovrel.read_analyses(source)
            for model_set, P, T in ((62, 6, 550), (2, 12.5, 750)):
                with self.subTest(file=source.name, model_set=model_set):
                    formula_path, activities_path = self.program_tables(source, model_set, P, T)
                    with open(formula_path, newline="", encoding="utf-8") as f:
                        formula = list(csv.DictReader(f))
                    with open(activities_path, newline="", encoding="utf-8") as f:
                        activities = iter(list(csv.DictReader(f)))
                    self.assertEqual(len(formula), len(analyses))
                    for row, (_, sample) in zip(formula, analyses.iterrows()):
                        e = dovrel.evaluate(sample["mineral"], sample[OXIDES].to_dict(), P=P,
                                            T=T, model_set=model_set)
                        self.assertEqual(
                            (row["sample"], row["mineral"], row["program"], row["status"],
                             row["warning"]),
                            (sample["sample"], e.mineral, e.program, e.status, e.warning))
                        numbers = {"oxygens": e.oxygens, "total_wt": e.total_wt,
                                   "cation_total": e.cation_total}
                        numbers.update(e.oxides)
                        numbers.update(e.cations)
                        numbers.update({c + "_sd": v for c, v in e.cation_sd.items()})
                        for column, value in numbers.items():
                            self.assertEqual(cell_number(row[column]), value, column)
                        for member in e.end_members:
                            cells = next(activities)
                            self.assertEqual((cells["sample"], cells["endmember"],
                                              cells["reported"]),
                                             (row["sample"], member.name,
                                              str(member.reported).lower()))
                            for column in ("activity", "sd", "rel_sd_pct", "ideal_activity",
                                           "gamma"):
                                self.assertEqual(cell_number(cells[column]),
                                                 getattr(member, column), column)
                    self.assertIsNone(next(activities, None))

    def test_evaluate_table_gives_the_tables_as_pandas_reads_them(self):
        spreadsheet = EXAMPLE.with_suffix(".csv")
        # Every sample skipped: formula columns of empty cells only, no activities row.
        unknown = self.make_temp_dir() / "unknown.csv"
        unknown.write_text("mineral,sample,SiO2,FeO\nxx,X1,37.9,31.4\nyy,X2,50,\n")
        # Tables far longer than the pieces they are read in, names quoted with commas and
        # quotes in them, so that cells are cut between pieces.
        many = self.make_temp_dir() / "many.csv"
        copies = pandas.concat([pandas.read_csv(spreadsheet)] * 20, ignore_index=True)
        copies["Sample"] = [f'{name}, "spot" {i}' for i, name in enumerate(copies["Sample"])]
        copies.to_csv(many, index=False)
        cases = [(EXAMPLE, dovrel.read_analyses(EXAMPLE)),
                 (spreadsheet, pandas.read_csv(spreadsheet)),
                 (unknown, pandas.read_csv(unknown)),
                 (many, pandas.read_csv(many))]
        for source, analyses in cases:
            formula_path, activities_path = self.program_tables(source, 2, 12.5, 750)
            formula, activities = dovrel.evaluate_table(analyses, P=12.5, T=750, model_set=2)
            for path, table in ((formula_path, formula), (activities_path, activities)):
                with self.subTest(table=path.name):
                    self.check_same_table(path, table)

    def test_run_file_writes_the_tables_as_the_programs_do(self):
        by_module = self.copy_into_temp(EXAMPLE)
        result = dovrel.run_file(by_module, csv=True)
        formula_path, activities_path = self.program_tables(EXAMPLE, 62, 6, 550)
        self.assertEqual([p.name for p in result.written[3:]],
                         [formula_path.name, activities_path.name])
        for written, expected in zip(result.written[3:], (formula_path, activities_path)):
            self.assertEqual(written.read_bytes(), expected.read_bytes())

    def test_mineral_aliases(self):
        oxides = [37.90, 0.04, 21.20, 0.03, 0.00, 31.40, 1.60, 5.10, 3.70, 0.02, 0.00]
        classic = dovrel.evaluate("g", oxides)
        for alias in ("Grt", "garnet", "GRT"):
            with self.subTest(alias=alias):
                by_alias = dovrel.evaluate(alias, oxides)
                self.assertEqual((by_alias.mineral, by_alias.cations),
                                 ("g", classic.cations))

    def check_same_table(self, path, table):
        written = pandas.read_csv(path, float_precision="round_trip",
                                  dtype={c: str for c in TEXT_COLUMNS & set(table)})
        for column in TEXT_COLUMNS & set(table):
            written[column] = written[column].fillna("")
        # The rows keep the labels of the frame's rows; the file's have none.
        pandas.testing.assert_frame_equal(table.reset_index(drop=True), written,
                                          check_exact=True, check_index_type=False)


if __name__ == "__main__":
    unittest.main()
