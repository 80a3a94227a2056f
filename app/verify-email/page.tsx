/** The e-mail confirmation page. */
export default function VerifyEmailPage() {
  return <main />;
}
