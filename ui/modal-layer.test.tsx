import { act, render, screen } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { useState } from "react";
import { ModalContent, ModalLayer } from "./modal-layer";

type LayerName = "upper" | "lower";

interface StackControls {
  open(name: LayerName): void;
  redrawLower(): void;
}

/** Two layers side by side; the upper one comes first in the tree, so only the order of opening puts it on top. */
function Stack({ upperDismissable, controls }: { upperDismissable: boolean; controls: (given: StackControls) => void }) {
  const [open, setOpen] = useState({ upper: false, lower: false });
  const [redraws, setRedraws] = useState(0);
  const set = (name: LayerName, value: boolean) => setOpen((previous) => ({ ...previous, [name]: value }));
  controls({ open: (name) => set(name, true), redrawLower: () => setRedraws((count) => count + 1) });
  return (
    <>
      <ModalLayer open={open.upper} onDismiss={upperDismissable ? () => set("upper", false) : undefined}>
        <ModalContent aria-label="Superior">
          <button type="button">Aceptar</button>
        </ModalContent>
      </ModalLayer>
      <ModalLayer open={open.lower} onDismiss={() => set("lower", false)}>
        <ModalContent aria-label="Inferior">
          <button type="button">{`Dibujado ${redraws}`}</button>
        </ModalContent>
      </ModalLayer>
    </>
  );
}

/** The labels of the layers in the page, in the order they were opened. */
const openDialogs = () => [...document.querySelectorAll('[role="dialog"]')].map((dialog) => dialog.getAttribute("aria-label"));

function renderStack(upperDismissable = true) {
  let controls: StackControls | undefined;
  render(<Stack upperDismissable={upperDismissable} controls={(given) => (controls = given)} />);
  act(() => controls?.open("lower"));
  act(() => controls?.open("upper"));
  return { redrawLower: () => act(() => controls?.redrawLower()) };
}

describe("stacked modal layers", () => {
  it("give Escape to the layer opened last, also after the one under it draws again, and then to the one under it", async () => {
    const user = userEvent.setup();
    const { redrawLower } = renderStack();
    redrawLower();
    expect(screen.getByRole("button", { name: "Dibujado 1", hidden: true })).toBeInTheDocument();

    await user.keyboard("{Escape}");
    expect(openDialogs()).toEqual(["Inferior"]);
    await user.keyboard("{Escape}");
    expect(openDialogs()).toEqual([]);
  });

  it("close nothing on Escape while the layer on top may only be closed by its own buttons", async () => {
    const user = userEvent.setup();
    renderStack(false);
    await user.keyboard("{Escape}");
    expect(openDialogs()).toEqual(["Inferior", "Superior"]);
  });
});
