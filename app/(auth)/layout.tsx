import type { ReactNode } from "react";
import { GuestGuard } from "@/app/guards/guest-guard";

/** Shared by sign-in and registration; only visitors see them. */
export default function AuthLayout({ children }: { children: ReactNode }) {
  return <GuestGuard>{children}</GuestGuard>;
}
