/** The landing page for visitors. */
export default function LandingPage() {
  return <main />;
}
