// One encoder for the whole page: the bridge's wire format already needs it.
export { base64ToBytes, bytesToBase64 } from "@/shared/bridge/wire";
