/** The registration page. */
export default function RegisterPage() {
  return <main />;
}
