import { ChevronDown } from "lucide-react";
import { AnimatePresence, motion } from "motion/react";
import { bodyFormats, bodyViews, type ResponseTab } from "@/shared/http/response-format";
import { cn } from "@/ui/cn";
import { Label } from "@/ui/label";
import { Tabs, TabsContent, TabsList, TabsTrigger } from "@/ui/tabs";
import { FieldSelect } from "@/ui/workspace/request-builder/field-select";
import { ResponseActions } from "./response-actions";
import { ResponseBadges } from "./response-badges";
import { ResponseBodyView } from "./response-body-view";
import { ResponseCookiesList } from "./response-cookies-list";
import { ResponseHeadersTable } from "./response-headers-table";
import type { ResponseArea } from "./use-send-request";

function Caption({ children }: { children: string }) {
  return <p className="mb-2 text-xs text-muted-foreground">{children}</p>;
}

function ResponseTabs({ area }: { area: ResponseArea }) {
  const { response, tab, view, format } = area;
  if (!response) return null;
  return (
    <Tabs value={tab} onValueChange={(value) => area.setTab(value as ResponseTab)}>
      <TabsList>
        <TabsTrigger value="body">Body</TabsTrigger>
        <TabsTrigger value="headers">Headers</TabsTrigger>
        <TabsTrigger value="cookies">Cookies</TabsTrigger>
      </TabsList>
      <TabsContent value="body">
        <Caption>Cuerpo (Body) · vista y formato</Caption>
        <div className="mb-2 flex flex-wrap items-center gap-3">
          <div className="flex items-center gap-1.5">
            <Label htmlFor="response-body-view">Vista</Label>
            <FieldSelect id="response-body-view" value={view} options={bodyViews} onValueChange={area.setView} className="h-8" />
          </div>
          <div className={cn("flex items-center gap-1.5", view !== "pretty" && "opacity-50")}>
            <Label htmlFor="response-body-format">Formato</Label>
            <FieldSelect
              id="response-body-format"
              value={format}
              options={bodyFormats}
              onValueChange={area.setFormat}
              disabled={view !== "pretty"}
              className="h-8"
            />
          </div>
        </div>
        <ResponseBodyView body={response.body} view={view} format={format} />
      </TabsContent>
      <TabsContent value="headers">
        <Caption>Cabeceras (Headers) · devueltas por el servidor</Caption>
        <ResponseHeadersTable headers={response.headers} />
      </TabsContent>
      <TabsContent value="cookies">
        <Caption>Cookies · recepción</Caption>
        <ResponseCookiesList headers={response.headers} />
      </TabsContent>
    </Tabs>
  );
}

/** The response area below the editor. */
export function ResponseViewer({ area, className }: { area: ResponseArea; className?: string }) {
  const { response, stats, panelOpen } = area;
  return (
    <section aria-label="Respuesta" className={cn("flex min-h-0 flex-col gap-2", className)}>
      <div className="flex flex-wrap items-center gap-2">
        <button
          type="button"
          aria-expanded={panelOpen}
          onClick={() => area.setPanelOpen(!panelOpen)}
          className="inline-flex items-center gap-1 text-sm font-semibold"
        >
          <ChevronDown aria-hidden className={cn("size-4 transition-transform", !panelOpen && "-rotate-90")} />
          Respuesta
        </button>
        {response ? <ResponseBadges response={response} stats={stats} /> : <span className="text-xs text-muted-foreground">· sin datos</span>}
        <ResponseActions area={area} />
      </div>
      <AnimatePresence initial={false}>
        {panelOpen && (
          <motion.div
            key="panel"
            initial={{ opacity: 0, y: 6 }}
            animate={{ opacity: 1, y: 0 }}
            exit={{ opacity: 0, y: 4 }}
            transition={{ duration: 0.2 }}
            className="min-h-0 overflow-auto"
          >
            {response ? (
              <ResponseTabs area={area} />
            ) : (
              <p className="text-sm text-muted-foreground">
                Pulsa <strong>Enviar</strong> para ver la respuesta aquí.
              </p>
            )}
          </motion.div>
        )}
      </AnimatePresence>
    </section>
  );
}
