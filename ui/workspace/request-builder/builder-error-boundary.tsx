import { Component, type ReactNode } from "react";

interface State {
  failure: unknown;
  failed: boolean;
}

function failureText(failure: unknown): string {
  return failure instanceof Error && failure.message ? failure.message : String(failure);
}

/** Puts a red box with the failure in place of a builder that could not be drawn. */
export class BuilderErrorBoundary extends Component<{ children: ReactNode }, State> {
  state: State = { failure: null, failed: false };

  static getDerivedStateFromError(failure: unknown): State {
    return { failure, failed: true };
  }

  render() {
    if (!this.state.failed) return this.props.children;
    return (
      <div role="alert" className="rounded-xl border border-red-500/50 bg-red-500/10 p-4 text-red-200">
        <p className="font-bold">Error al mostrar el Request Builder</p>
        <p className="mt-2 font-mono text-xs break-all">{failureText(this.state.failure)}</p>
      </div>
    );
  }
}
