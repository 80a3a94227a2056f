import { isNewerVersion, versionTriple } from "./version-compare";

describe("versionTriple", () => {
  it.each([
    ["1.2.0", [1, 2, 0]],
    ["v1.2.3", [1, 2, 3]],
    ["V2", [2, 0, 0]],
    ["1.2.0-beta.4", [1, 2, 0]],
    ["1.2.0+build.7", [1, 2, 0]],
    ["1.2.0.9", [1, 2, 0]],
    ["3abc.1x", [3, 1, 0]],
    [" 4. 5.x", [4, 5, 0]],
    ["", [0, 0, 0]],
    ["vv1", [0, 0, 0]],
  ])("%j reads as %j", (version, expected) => {
    expect(versionTriple(version)).toEqual(expected);
  });
});

describe("isNewerVersion against 1.2.0", () => {
  it.each([
    ["1.10.0", true],
    ["2", true],
    ["1.2.1", true],
    ["1.2.0", false],
    ["1.2", false],
    ["V1.2.0", false],
    ["1.2.0-beta", false],
    ["1.2.0.9", false],
    ["1.1.9", false],
    ["0.99.99", false],
  ])("remote %s gives %s", (remote, expected) => {
    expect(isNewerVersion(remote, "1.2.0")).toBe(expected);
  });
});
