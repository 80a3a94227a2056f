import { Outlet } from "react-router";
import { AppProviders } from "./frame/app-providers";

/** The root of every route: the frame stays mounted while the routed content changes. */
export default function RootLayout() {
  return (
    <AppProviders>
      <Outlet />
    </AppProviders>
  );
}
