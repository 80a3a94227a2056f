/** The guards' status screen: one quiet line in the middle of the page. */
export function FullScreenMessage({ label }: { label: string }) {
  return (
    <div className="flex min-h-screen items-center justify-center bg-background px-4">
      <p className="text-sm text-muted-foreground">{label}</p>
    </div>
  );
}
