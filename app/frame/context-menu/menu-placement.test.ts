import { placeMenu } from "./menu-placement";

const viewport = { viewportWidth: 1000, viewportHeight: 600 };

describe("placeMenu", () => {
  it.each([
    { name: "at the anchor when it fits", x: 100, y: 50, width: 220, height: 200, left: 100, top: 50 },
    { name: "shifted left 10 px from the right edge", x: 990, y: 50, width: 220, height: 200, left: 772, top: 50 },
    { name: "shifted up near the bottom", x: 100, y: 590, width: 220, height: 200, left: 100, top: 392 },
    { name: "8 px from the top when taller than the viewport", x: 100, y: 300, width: 220, height: 900, left: 100, top: 8 },
    { name: "8 px from the left when wider than the viewport", x: 100, y: 0, width: 1200, height: 100, left: 8, top: 8 },
  ])("places the menu $name", ({ x, y, width, height, left, top }) => {
    expect(placeMenu({ x, y, width, height, ...viewport })).toEqual({ left, top });
  });
});
