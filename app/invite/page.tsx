/** The invitation page. */
export default function InvitePage() {
  return <main />;
}
