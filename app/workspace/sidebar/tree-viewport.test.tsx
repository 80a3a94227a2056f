import { act, render, screen } from "@testing-library/react";
import { useState } from "react";
import { TreeViewportProvider, useNearTreeViewport } from "./tree-viewport";

/** An IntersectionObserver whose reports the test sends, each measured at the time it gives. */
class ReportedObserver {
  static current: ReportedObserver | null = null;
  readonly targets = new Set<Element>();
  constructor(private readonly callback: IntersectionObserverCallback) {
    ReportedObserver.current = this;
  }
  observe(target: Element) {
    this.targets.add(target);
  }
  unobserve(target: Element) {
    this.targets.delete(target);
  }
  disconnect() {
    this.targets.clear();
  }
  report(isIntersecting: boolean, time = performance.now()) {
    const entries = [...this.targets].map((target) => ({ target, isIntersecting, time }) as unknown as IntersectionObserverEntry);
    act(() => this.callback(entries, this as unknown as IntersectionObserver));
  }
}

function Block({ placement }: { placement: string }) {
  const [ref, near] = useNearTreeViewport(placement);
  return <div ref={ref}>{near ? "cerca" : "lejos"}</div>;
}

function Tree({ placement }: { placement: string }) {
  const [root, setRoot] = useState<HTMLElement | null>(null);
  return (
    <nav ref={setRoot}>
      <TreeViewportProvider root={root}>
        <Block placement={placement} />
      </TreeViewportProvider>
    </nav>
  );
}

const observer = () => {
  if (!ReportedObserver.current) throw new Error("no observer");
  return ReportedObserver.current;
};

describe("whether a block is near the tree's view", () => {
  afterEach(() => {
    vi.unstubAllGlobals();
    ReportedObserver.current = null;
  });

  it("counts as not near until its first report, then follows the reports", () => {
    vi.stubGlobal("IntersectionObserver", ReportedObserver);
    render(<Tree placement="empty" />);
    expect(screen.getByText("lejos")).toBeInTheDocument();
    observer().report(true);
    expect(screen.getByText("cerca")).toBeInTheDocument();
    observer().report(false);
    expect(screen.getByText("lejos")).toBeInTheDocument();
  });

  it("placed anew, waits for a report measured after the change and ignores one measured before", () => {
    vi.stubGlobal("IntersectionObserver", ReportedObserver);
    const { rerender } = render(<Tree placement="empty" />);
    observer().report(true);
    const beforeChange = performance.now();
    rerender(<Tree placement="rows" />);
    expect(screen.getByText("lejos")).toBeInTheDocument();
    observer().report(true, beforeChange - 1);
    expect(screen.getByText("lejos")).toBeInTheDocument();
    observer().report(true);
    expect(screen.getByText("cerca")).toBeInTheDocument();
  });

  it("is always near where the browser cannot tell", () => {
    vi.stubGlobal("IntersectionObserver", undefined);
    render(<Tree placement="empty" />);
    expect(screen.getByText("cerca")).toBeInTheDocument();
  });
});
