import { Eye, EyeOff } from "lucide-react";
import type { EditorAuthType, EditorState } from "@/shared/request/editor-state";
import { Button } from "@/ui/button";
import { Input } from "@/ui/input";
import { Label } from "@/ui/label";
import { LabelledSelect } from "./field-select";

const authTypes: readonly { value: EditorAuthType; label: string }[] = [
  { value: "none", label: "None" },
  { value: "bearer", label: "Bearer" },
  { value: "basic", label: "Basic Auth" },
];

/** What switching to a type empties, so no secret of another type lingers unseen. */
export function fieldsForAuthType(authType: EditorAuthType): Partial<EditorState> {
  switch (authType) {
    case "none":
      return { authType, bearerToken: "", basicUsername: "", basicPassword: "" };
    case "bearer":
      return { authType, basicUsername: "", basicPassword: "" };
    case "basic":
      return { authType, bearerToken: "" };
  }
}

export interface AuthPanelProps {
  state: Pick<EditorState, "authType" | "bearerToken" | "basicUsername" | "basicPassword">;
  update(fields: Partial<EditorState>): void;
  passwordShown: boolean;
  onPasswordShownChange(shown: boolean): void;
}

export function AuthPanel({ state, update, passwordShown, onPasswordShownChange }: AuthPanelProps) {
  const chooseType = (authType: EditorAuthType) => {
    update(fieldsForAuthType(authType));
    if (authType !== "basic") onPasswordShownChange(false);
  };
  return (
    <div className="flex flex-col gap-3">
      <LabelledSelect id="rb-auth" label="Auth" value={state.authType} options={authTypes} onValueChange={chooseType} />
      {state.authType === "bearer" && (
        <div className="flex flex-col gap-2">
          <Label htmlFor="rb-bearer">Token Bearer</Label>
          <Input
            id="rb-bearer"
            type="password"
            autoComplete="off"
            className="font-mono"
            placeholder="eyJ… o {{token}}"
            value={state.bearerToken}
            onChange={(event) => update({ bearerToken: event.target.value })}
          />
        </div>
      )}
      {state.authType === "basic" && (
        <div className="grid gap-3 md:grid-cols-2">
          <div className="flex flex-col gap-2">
            <Label htmlFor="rb-basic-user">Username</Label>
            <Input
              id="rb-basic-user"
              autoComplete="off"
              placeholder="usuario o {{user}}"
              value={state.basicUsername}
              onChange={(event) => update({ basicUsername: event.target.value })}
            />
          </div>
          <div className="flex flex-col gap-2">
            <Label htmlFor="rb-basic-pass">Password</Label>
            <div className="flex rounded-md border border-border">
              <Input
                id="rb-basic-pass"
                type={passwordShown ? "text" : "password"}
                autoComplete="off"
                className="rounded-r-none border-0"
                placeholder="•••• o {{pass}}"
                value={state.basicPassword}
                onChange={(event) => update({ basicPassword: event.target.value })}
              />
              <PasswordToggle shown={passwordShown} onToggle={() => onPasswordShownChange(!passwordShown)} />
            </div>
          </div>
        </div>
      )}
    </div>
  );
}

function PasswordToggle({ shown, onToggle }: { shown: boolean; onToggle(): void }) {
  const label = shown ? "Ocultar contraseña" : "Mostrar contraseña";
  return (
    <Button
      type="button"
      variant="ghost"
      aria-label={label}
      title={label}
      className="size-9 shrink-0 rounded-l-none border-l border-border px-0"
      onClick={onToggle}
    >
      {shown ? <EyeOff aria-hidden /> : <Eye aria-hidden />}
    </Button>
  );
}
