import { DRAWN_LINES, MAX_SCROLL_HEIGHT_PX, placeLines } from "./virtual-lines";

const VIEWPORT_PX = 592;

describe("placing the drawn lines for a scroll position", () => {
  const beyondTheCap = MAX_SCROLL_HEIGHT_PX; // a line count whose full height is far past the cap
  it.each([
    ["a short text at the top", 10, 0, 0],
    ["a long text scrolled part way", 10_000, 18 * 5_000 + 8, 5_000 - 16],
    ["a text past the height cap at the top", beyondTheCap, 0, 0],
  ])("%s", (_name, count, scrollTop, first) => {
    expect(placeLines(scrollTop, VIEWPORT_PX, count).first).toBe(first);
  });

  it.each([10_000, beyondTheCap])("draws the last of %i lines at the end of the scroll range, inside the content", (count) => {
    const { contentHeight } = placeLines(0, VIEWPORT_PX, count);
    expect(contentHeight).toBeLessThanOrEqual(MAX_SCROLL_HEIGHT_PX + 16);
    const end = contentHeight - VIEWPORT_PX;
    const { first, top } = placeLines(end, VIEWPORT_PX, count);
    expect(first + DRAWN_LINES).toBeGreaterThanOrEqual(count);
    // The last line's bottom lies within the visible part of the content.
    const lastBottom = top + (count - first) * 18;
    expect(lastBottom).toBeGreaterThan(end);
    expect(lastBottom).toBeLessThanOrEqual(end + VIEWPORT_PX);
  });
});
