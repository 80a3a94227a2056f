import "@/ui/theme/globals.css";
import { createBrowserRouter } from "react-router";
import { mountApp } from "./mount-app";
import { appRoutes } from "./routes";

const router = createBrowserRouter(appRoutes);

const rootElement = document.getElementById("root");
if (rootElement) mountApp(rootElement, router);
