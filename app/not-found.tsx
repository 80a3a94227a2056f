import { useEffect } from "react";

const NOT_FOUND_TITLE = "404: This page could not be found.";

/** Any path that no route claims. */
export default function NotFoundPage() {
  useEffect(() => {
    const previousTitle = document.title;
    document.title = NOT_FOUND_TITLE;
    return () => {
      document.title = previousTitle;
    };
  }, []);

  return (
    <div className="flex min-h-screen items-center justify-center bg-white font-[system-ui,sans-serif] text-black [@media(prefers-color-scheme:dark)]:bg-black [@media(prefers-color-scheme:dark)]:text-white">
      <meta name="robots" content="noindex" />
      <div className="flex items-center">
        <h1 className="mr-5 border-r border-current/30 pr-6 text-2xl leading-[49px] font-medium">404</h1>
        <h2 className="text-sm leading-[49px] font-normal">This page could not be found.</h2>
      </div>
    </div>
  );
}
