/** The organisation administration page. */
export default function OrganizationsPage() {
  return <main />;
}
