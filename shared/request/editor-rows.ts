interface WithId {
  id: string;
}

/** The list with the named fields of the row with that id replaced. */
export function changeRow<Row extends WithId>(rows: Row[], rowId: string, fields: Partial<Omit<Row, "id">>): Row[] {
  return rows.map((row) => (row.id === rowId ? { ...row, ...fields } : row));
}

/** The list with a new row at the end. */
export function addRow<Row extends WithId>(rows: Row[], newRow: () => Row): Row[] {
  return [...rows, newRow()];
}

/** The list without the row with that id; a list is never left empty, so its only row stays. */
export function removeRow<Row extends WithId>(rows: Row[], rowId: string): Row[] {
  if (rows.length <= 1) return rows;
  return rows.filter((row) => row.id !== rowId);
}
