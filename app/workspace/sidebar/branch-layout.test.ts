import { branchLayout, childRowsToDraw, childrenNote, collectionsToDraw, listHeight, type CollectionExtent } from "./branch-layout";

const collapsed: CollectionExtent = { expanded: false, childRows: 5, note: null };
const threeRows: CollectionExtent = { expanded: true, childRows: 3, note: null };
const emptyNote: CollectionExtent = { expanded: true, childRows: 0, note: "empty" };
const rowsAndNote: CollectionExtent = { expanded: true, childRows: 2, note: "failed" };

describe("where the collections of a branch lie", () => {
  it("follows from their rows of 28 px, a gap of 1 px after each, and a note of one row", () => {
    const layout = branchLayout([collapsed, threeRows, emptyNote, rowsAndNote]);
    expect(layout.tops).toEqual([0, 29, 144, 201, 315]);
    expect(listHeight(layout)).toBe(314);
    expect(listHeight(branchLayout([]))).toBe(0);
  });

  it.each([
    { span: { from: 0, to: 30 }, pinned: [], drawn: [{ from: 0, to: 2 }] },
    { span: { from: 150, to: 160 }, pinned: [], drawn: [{ from: 2, to: 3 }] },
    { span: { from: 150, to: 160 }, pinned: [0], drawn: [{ from: 0, to: 1 }, { from: 2, to: 3 }] },
    { span: { from: 150, to: 160 }, pinned: [1], drawn: [{ from: 1, to: 3 }] },
    { span: { from: 400, to: 900 }, pinned: [], drawn: [] },
    { span: { from: -900, to: 0 }, pinned: [3], drawn: [{ from: 3, to: 4 }] },
  ])("draws the collections that $span meets, beside the pinned $pinned", ({ span, pinned, drawn }) => {
    expect(collectionsToDraw(branchLayout([collapsed, threeRows, emptyNote, rowsAndNote]), span, pinned)).toEqual(drawn);
  });

  it.each([
    { span: { from: 290_000, to: 290_580 }, pinned: null, drawn: [{ from: 9_999, to: 10_020 }] },
    { span: { from: 290_000, to: 290_580 }, pinned: 19_999, drawn: [{ from: 9_999, to: 10_020 }, { from: 19_999, to: 20_000 }] },
    { span: { from: -870, to: 870 }, pinned: 10_000, drawn: [{ from: 0, to: 30 }, { from: 10_000, to: 10_001 }] },
    { span: { from: 579_000, to: 600_000 }, pinned: null, drawn: [{ from: 19_964, to: 20_000 }] },
  ])("draws the rows of a collection of 20,000 that $span meets, beside the pinned $pinned", ({ span, pinned, drawn }) => {
    const layout = branchLayout([{ expanded: true, childRows: 20_000, note: null }]);
    expect(childRowsToDraw(layout, 0, 20_000, span, pinned)).toEqual(drawn);
  });
});

describe("the note under a collection's rows", () => {
  it.each([
    { loading: true, failed: false, loaded: false, rows: 0, note: "loading" },
    { loading: true, failed: true, loaded: true, rows: 2, note: "loading" },
    { loading: true, failed: false, loaded: true, rows: 2, note: null },
    { loading: false, failed: true, loaded: true, rows: 0, note: "failed" },
    { loading: false, failed: false, loaded: true, rows: 0, note: "empty" },
    { loading: false, failed: false, loaded: false, rows: 1, note: null },
    { loading: false, failed: false, loaded: false, rows: 0, note: null },
  ])("loading $loading, failed $failed, loaded $loaded with $rows rows: $note", ({ loading, failed, loaded, rows, note }) => {
    expect(childrenNote(loading, failed, loaded, rows)).toBe(note);
  });
});
