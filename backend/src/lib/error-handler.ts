import type { FastifyError, FastifyInstance } from "fastify";
import { HttpError } from "./http-error.js";
import { namePattern } from "./schemas.js";

interface ValidationIssue {
  keyword: string;
  instancePath: string;
  params: Record<string, unknown>;
}

function fieldName(issue: ValidationIssue): string {
  const fromParams = issue.params.missingProperty ?? issue.params.additionalProperty;
  const path = issue.instancePath.replace(/^\//, "").replaceAll("/", ".");
  if (typeof fromParams === "string") return path ? `${path}.${fromParams}` : fromParams;
  return path || "cuerpo";
}

/** Ajv's English messages turned into the service's Spanish. */
function describeIssue(issue: ValidationIssue): string {
  const field = fieldName(issue);
  switch (issue.keyword) {
    case "required":
      return `falta el campo «${field}»`;
    case "type":
      return `el campo «${field}» tiene un tipo incorrecto`;
    case "minLength":
    case "minItems":
      return `el campo «${field}» es demasiado corto`;
    case "maxLength":
    case "maxItems":
      return `el campo «${field}» es demasiado largo`;
    case "pattern":
      if (issue.params.pattern === namePattern) return `el campo «${field}» no puede estar en blanco ni contener caracteres de control`;
      return `el campo «${field}» no tiene el formato esperado`;
    case "format":
      return `el campo «${field}» no tiene el formato esperado`;
    case "additionalProperties":
      return `el campo «${field}» no está admitido`;
    default:
      return `el campo «${field}» no es válido`;
  }
}

const messagesByCode: Record<string, string> = {
  FST_ERR_CTP_INVALID_JSON_BODY: "El cuerpo de la petición no es JSON válido",
  FST_ERR_CTP_EMPTY_JSON_BODY: "El cuerpo JSON de la petición está vacío",
  FST_ERR_CTP_BODY_TOO_LARGE: "El cuerpo de la petición es demasiado grande",
  FST_ERR_CTP_INVALID_MEDIA_TYPE: "Tipo de contenido no admitido",
  FST_ERR_CTP_INVALID_CONTENT_LENGTH: "Longitud de contenido no válida",
};

/** One place turns every failure into {"error": "…"}; a 5xx answer never shows its cause. */
export function installErrorHandling(app: FastifyInstance): void {
  app.setErrorHandler((error: FastifyError, request, reply) => {
    if (error instanceof HttpError) {
      return reply.status(error.statusCode).send({ error: error.message });
    }
    if (error.validation) {
      const issue = error.validation[0] as ValidationIssue | undefined;
      const detail = issue ? `: ${describeIssue(issue)}` : "";
      return reply.status(400).send({ error: `Datos no válidos${detail}` });
    }
    if (error instanceof SyntaxError) {
      return reply.status(400).send({ error: messagesByCode.FST_ERR_CTP_INVALID_JSON_BODY });
    }
    const status = error.statusCode ?? 500;
    if (status >= 400 && status < 500) {
      return reply.status(status).send({ error: messagesByCode[error.code] ?? "Petición no válida" });
    }
    request.log.error(error);
    return reply.status(500).send({ error: "Error interno del servidor" });
  });
  app.setNotFoundHandler((_request, reply) => reply.status(404).send({ error: "Ruta no encontrada" }));
}
