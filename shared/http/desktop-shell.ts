export { isDesktopShell } from "@/shared/bridge/shell-globals";
