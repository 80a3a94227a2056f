/** The sign-in page. */
export default function LoginPage() {
  return <main />;
}
