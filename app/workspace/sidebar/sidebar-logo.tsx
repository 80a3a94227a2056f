import { useEffect, useState } from "react";
import { Link } from "react-router";

const LIGHT_LOGO = "/branding/logo_512x512_blanco.png";
const DARK_LOGO = "/branding/logo_512x512_negro.png";

/** The white logo reads on the dark theme; without a document there is nothing to ask, so dark it is. */
function rootIsDark(): boolean {
  return typeof document === "undefined" || document.documentElement.classList.contains("dark");
}

/** The product's logo linking to the workspace, following the dark class of the root element. */
export function SidebarLogo() {
  const [dark, setDark] = useState(rootIsDark);

  useEffect(() => {
    const observer = new MutationObserver(() => setDark(rootIsDark()));
    observer.observe(document.documentElement, { attributes: true, attributeFilter: ["class"] });
    return () => observer.disconnect();
  }, []);

  return (
    <Link to="/workspace" title="Quarn Hub" className="inline-flex shrink-0 rounded-md focus-visible:ring-2 focus-visible:ring-ring focus-visible:outline-none">
      <img
        src={dark ? LIGHT_LOGO : DARK_LOGO}
        alt="Quarn Hub"
        width={112}
        height={112}
        fetchPriority="high"
        loading="eager"
        className="h-14 w-auto"
      />
    </Link>
  );
}
