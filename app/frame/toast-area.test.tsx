import { act, render, screen, waitFor } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { toast } from "sonner";
import { ToastArea } from "./toast-area";

// Mounted alone: the notification area is the frame's and needs none of the pages' providers.
describe("the notification area and the keyboard focus", () => {
  // Sonner's notifications outlive the area that showed them.
  afterEach(async () => {
    act(() => void toast.dismiss());
    await waitFor(() => expect(screen.queryByRole("button", { name: "Close toast" })).not.toBeInTheDocument());
  });

  it.each([
    {
      leave: "Tab past the page's last element, which the desktop window wraps to the page's first",
      // The engine announces that the focus leaves for that element, and keeps a focus that a
      // listener moves meanwhile; jsdom would move it on regardless, so only the announcement is sent.
      move: async () => {
        const first = screen.getByRole("button", { name: "Arriba" });
        act(() => void screen.getByRole("button", { name: "Close toast" }).dispatchEvent(new FocusEvent("focusout", { bubbles: true, relatedTarget: first })));
      },
      to: "Arriba",
    },
    {
      leave: "Shift+Tab back before the notification",
      move: async (user: ReturnType<typeof userEvent.setup>) => {
        await user.tab({ shift: true });
        await user.tab({ shift: true });
      },
      to: "Antes",
    },
  ])("after $leave the focus is on button $to", async ({ move, to }) => {
    const user = userEvent.setup();
    render(
      <>
        <button type="button">Arriba</button>
        <button type="button">Antes</button>
        <ToastArea />
      </>,
    );
    act(() => void toast.success("Guardado"));
    const close = await screen.findByRole("button", { name: "Close toast" });
    screen.getByRole("button", { name: "Antes" }).focus();
    await user.tab();
    await user.tab();
    expect(close).toHaveFocus();

    await move(user);
    expect(screen.getByRole("button", { name: to })).toHaveFocus();
  });
});
