/** The HTTP playground. */
export default function PlaygroundPage() {
  return <main />;
}
