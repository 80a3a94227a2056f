import { Loader2 } from "lucide-react";
import { Button } from "@/ui/button";

export interface SubmitButtonProps {
  submitting: boolean;
  label: string;
  /** What the button reads while the form is on its way. */
  submittingLabel: string;
}

export function SubmitButton({ submitting, label, submittingLabel }: SubmitButtonProps) {
  return (
    <Button type="submit" disabled={submitting} className="w-full sm:w-auto">
      {submitting ? (
        <>
          <Loader2 aria-hidden className="animate-spin" />
          {submittingLabel}
        </>
      ) : (
        label
      )}
    </Button>
  );
}
