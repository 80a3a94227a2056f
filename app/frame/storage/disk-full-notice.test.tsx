import { act, screen, waitFor } from "@testing-library/react";
import { renderApp } from "@/app/test/render-app";
import { DISK_RESERVE_BYTES } from "@/shared/storage/held-writes";
import { localHeldWrites } from "@/shared/storage/text-storage";
import { DISK_FULL_DESCRIPTION, DISK_FULL_TITLE, SPACE_BACK_TITLE } from "./disk-full-notice";

afterEach(() => localHeldWrites.setFreeBytes(Number.POSITIVE_INFINITY));

describe("DiskFullNotice", () => {
  it("says the disk is full for as long as it is, and that the changes were written once space is back", async () => {
    renderApp("/playground");
    await screen.findByRole("region", { name: /Notifications/ });
    act(() => localHeldWrites.setFreeBytes(DISK_RESERVE_BYTES / 2));
    expect(await screen.findByText(DISK_FULL_TITLE)).toBeInTheDocument();
    expect(screen.getByText(DISK_FULL_DESCRIPTION)).toBeInTheDocument();

    act(() => localHeldWrites.setFreeBytes(100 * DISK_RESERVE_BYTES));
    expect(await screen.findByText(SPACE_BACK_TITLE)).toBeInTheDocument();
    await waitFor(() => expect(screen.queryByText(DISK_FULL_TITLE)).not.toBeInTheDocument());
  });

  it("says nothing while the disk has room", async () => {
    localHeldWrites.setFreeBytes(100 * DISK_RESERVE_BYTES);
    renderApp("/playground");
    await screen.findByRole("region", { name: /Notifications/ });
    expect(screen.queryByText(DISK_FULL_TITLE)).not.toBeInTheDocument();
  });
});
