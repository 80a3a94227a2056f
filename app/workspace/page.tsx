/** The request workspace. */
export default function WorkspacePage() {
  return <main />;
}
