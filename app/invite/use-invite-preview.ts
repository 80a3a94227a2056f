import { useEffect, useState } from "react";
import { loadInvitePreview, type InvitePreview } from "./invite-preview";

export const MISSING_TOKEN_TEXT = "Falta el token en la URL (?token=…)";

interface PreviewState {
  loading: boolean;
  preview: InvitePreview | null;
  error: string | null;
}

/**
 * The preview of the invitation a link token names, loaded again whenever the token changes.
 * An unreachable service leaves it loading: there is nothing to show about the link yet.
 */
export function useInvitePreview(linkToken: string | null) {
  const [state, setState] = useState<PreviewState>({ loading: true, preview: null, error: null });

  useEffect(() => {
    if (!linkToken) {
      // eslint-disable-next-line react-hooks/set-state-in-effect -- the query decides, and it lives outside React
      setState({ loading: false, preview: null, error: MISSING_TOKEN_TEXT });
      return;
    }
    let current = true;
    setState({ loading: true, preview: null, error: null });
    loadInvitePreview(linkToken).then(
      (result) => {
        if (!current) return;
        setState(
          result.kind === "preview"
            ? { loading: false, preview: result.preview, error: null }
            : { loading: false, preview: null, error: result.error },
        );
      },
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [linkToken]);

  return state;
}
